// The web build in Debian's headless Chromium, served on 127.0.0.1 by this test: the game in
// keyboard play after the fade-in, the play-mode dialog on the page, Key In kept in
// IndexedDB across a reload, Escape ending the run, sound in the audio graph, a ROM set
// without KOVA.CCE refused with the system's messages, and the frame rate.
// node tests/web/web_test.mjs BUILD_DIR
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import puppeteer from "puppeteer-core";

const buildDir = path.resolve(process.argv[2] ?? "build/web");
const outputDir = path.join(buildDir, "test-output");
const kCredits = 0x04;  // the demo's credit count in its battery RAM

const kTypes = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css",
                 ".wasm": "application/wasm" };

function serve(root) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    const name = url.pathname === "/" ? "/index.html" : decodeURIComponent(url.pathname);
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { "Content-Type": kTypes[path.extname(file)] ?? "application/octet-stream" });
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

let server;
let browser;
let origin;

before(async () => {
  fs.mkdirSync(outputDir, { recursive: true });
  server = await serve(buildDir);
  origin = "http://127.0.0.1:" + server.address().port;
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--autoplay-policy=no-user-gesture-required"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), "kova-chromium-")),
    args,
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A page of its own browser context (its own IndexedDB), with its console collected.
async function openPage(query) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.problems = [];
  page.on("console", (message) => {
    if (message.type() === "error") page.problems.push("console: " + message.text());
  });
  page.on("pageerror", (error) => page.problems.push("page: " + error.message));
  await page.goto(origin + "/" + query);
  return page;
}

async function waitFor(page, predicate, argument, timeout = 20000) {
  await page.waitForFunction(predicate, { timeout, polling: 50 }, argument);
}

async function waitForFrames(page, count) {
  await waitFor(page, (n) => window.kova && window.kova.frames >= n, count);
}

async function hold(page, codes, milliseconds) {
  for (const code of codes) await page.keyboard.down(code);
  await new Promise((resolve) => setTimeout(resolve, milliseconds));
  for (const code of codes.slice().reverse()) await page.keyboard.up(code);
}

// Statistics of the canvas: per rectangle, the share of pixels that are not black, the
// number of distinct colours, the brightest channel and the mean of the channels; the picture is saved as a PNG.
async function canvasStatistics(page, rectangles, pngName) {
  const { stats, png } = await page.evaluate((rects) => {
    const canvas = document.getElementById("screen");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const stats = rects.map(([left, top, right, bottom]) => {
      const colours = new Set();
      let lit = 0;
      let brightest = 0;
      let sum = 0;
      for (let y = top; y < bottom; y++) {
        for (let x = left; x < right; x++) {
          const i = 4 * (y * canvas.width + x);
          const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
          colours.add((r << 16) | (g << 8) | b);
          if (r + g + b > 0) lit++;
          brightest = Math.max(brightest, r, g, b);
          sum += r + g + b;
        }
      }
      const pixels = (right - left) * (bottom - top);
      return { lit: lit / pixels, colours: colours.size, brightest, mean: sum / (3 * pixels) };
    });
    return { stats, png: canvas.toDataURL("image/png") };
  }, rectangles);
  fs.writeFileSync(path.join(outputDir, pngName), Buffer.from(png.split(",")[1], "base64"));
  return stats;
}

async function readBatteryRam(page) {
  return page.evaluate(() => {
    const bytes = window.kova.readFile("KOVA.DAT");
    return bytes === null ? null : Array.from(bytes);
  });
}

test("keyboard play shows the frame picture, then the game after its fade-in, with no errors", async () => {
  const page = await openPage("?k");
  await waitForFrames(page, 3);
  const [dark] = await canvasStatistics(page, [[64, 90, 576, 474]], "keyboard-fading-in.png");
  await waitForFrames(page, 150);
  const [frame, game] = await canvasStatistics(
      page, [[0, 0, 640, 90], [64, 90, 576, 474]], "keyboard-play.png");
  // The frame picture around the game: its title bar, menus and toolbar in many colours.
  assert.ok(frame.lit > 0.5, JSON.stringify(frame));
  assert.ok(frame.colours >= 5, JSON.stringify(frame));
  // The game's attract screen at full brightness once the fade-in is over.
  assert.ok(game.lit > 0.9, JSON.stringify(game));
  assert.ok(game.colours >= 24, JSON.stringify(game));
  assert.ok(game.brightest >= 200, JSON.stringify(game));
  assert.ok(dark.mean < game.mean * 0.75, JSON.stringify({ dark, game }));
  const shown = await page.evaluate(() => ({
    dialogs: document.querySelectorAll(".dialog").length,
    boxes: document.querySelectorAll(".box").length,
    scaled: document.getElementById("screen").style.width,
  }));
  assert.deepEqual(shown, { dialogs: 0, boxes: 0, scaled: "640px" });
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

test("without a switch the play-mode dialog on the page chooses keyboard play", async () => {
  const page = await openPage("");
  await page.waitForSelector(".dialog button", { visible: true });
  const buttons = await page.$$eval(".dialog button", (all) => all.map((b) => b.textContent));
  assert.ok(buttons.length >= 3, JSON.stringify(buttons));
  assert.equal(await page.evaluate(() => window.kova.frames), 0);  // no run before OK
  // The keyboard button, then OK (Enter anywhere).
  const keyboard = await page.$$(".dialog button");
  await keyboard[1].click();
  await page.keyboard.press("Enter");
  await waitForFrames(page, 60);
  assert.equal(await page.evaluate(() => document.querySelectorAll(".dialog").length), 0);
  assert.equal(await page.evaluate(() => document.pointerLockElement), null);
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

test("M + C held is a Key In that KOVA.DAT keeps across a reload", async () => {
  const page = await openPage("?k");
  await waitForFrames(page, 60);
  const before = await readBatteryRam(page);
  assert.equal(before?.length, 8192);  // the demo saved its new battery RAM at power-on
  await page.keyboard.down("KeyM");
  await new Promise((resolve) => setTimeout(resolve, 150));
  await hold(page, ["KeyC"], 200);
  await page.keyboard.up("KeyM");
  // The credit count's byte (as the file stores it) changes with the save after Key In.
  await waitFor(page, ([at, old]) => window.kova.readFile("KOVA.DAT")[at] !== old,
                [kCredits, before[kCredits]]);
  const changed = await readBatteryRam(page);
  await new Promise((resolve) => setTimeout(resolve, 300));  // IndexedDB written meanwhile
  await page.reload();
  await waitForFrames(page, 30);
  const reloaded = await readBatteryRam(page);
  assert.equal(reloaded.length, 8192);
  assert.equal(reloaded[kCredits], changed[kCredits]);
  assert.notEqual(reloaded[kCredits], before[kCredits]);
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

test("Escape held fades out and ends the run with exit code 0", async () => {
  const page = await openPage("?k");
  await waitForFrames(page, 60);
  await page.keyboard.down("Escape");
  await waitFor(page, () => window.kova.exitCode !== undefined);
  await page.keyboard.up("Escape");
  const end = await page.evaluate(() => ({
    exitCode: window.kova.exitCode,
    notice: document.getElementById("notice").textContent,
  }));
  assert.equal(end.exitCode, 0);
  assert.match(end.notice, /Reload the page to play again/);
  const [screen] = await canvasStatistics(page, [[0, 0, 640, 480]], "after-escape.png");
  assert.equal(screen.lit, 0);
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

test("the sound reaches the audio graph", async () => {
  const page = await openPage("?k");
  await waitForFrames(page, 30);
  await page.keyboard.down("KeyM");  // M held sounds the effect; the key press starts audio
  await waitFor(page, () => window.kova.audio.nonSilentSamples > 2000 && window.kova.audio.peak > 0.02);
  await page.keyboard.up("KeyM");
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

test("a picked ROM set without KOVA.CCE is refused with the system's messages", async () => {
  const page = await openPage("?k");
  await waitForFrames(page, 10);
  const picker = await page.$("#romset-picker");
  const navigation = page.waitForNavigation();
  await picker.uploadFile(path.join(buildDir, "demo", "KOVA.BXP"), path.join(buildDir, "demo", "KOVA.EXP"));
  await navigation;
  assert.match(page.url(), /[?&]set=set-[0-9a-f]{16}/);
  assert.match(page.url(), /[?&]k(&|=|$)/);
  await waitFor(page, () => window.kova.messages.length >= 2);
  const shown = await page.evaluate(() => ({
    messages: window.kova.messages,
    box: document.querySelector(".box p")?.textContent,
    frames: window.kova.frames,
  }));
  assert.deepEqual(shown.messages, ["Can Not Open KOVA.CCE\n", "I/O Card Error"]);
  assert.equal(shown.box, "Can Not Open KOVA.CCE\n");
  assert.equal(shown.frames, 0);
  await page.click(".box button");  // the next box follows
  assert.equal(await page.$eval(".box p", (p) => p.textContent), "I/O Card Error");
  await page.browserContext().close();
});

test("600 frames keep 60 presented frames a second", async () => {
  const page = await openPage("?k");
  await waitForFrames(page, 30);
  const sample = () => ({ frames: window.kova.frames, animationFrames: window.kova.animationFrames,
                          time: performance.now() });
  const start = await page.evaluate(sample);
  await waitFor(page, (n) => window.kova.frames >= n, start.frames + 600, 30000);
  const end = await page.evaluate(sample);
  const seconds = (end.time - start.time) / 1000;
  const presented = end.frames - start.frames;
  const animationFrames = end.animationFrames - start.animationFrames;
  console.log(`web: ${presented} frames presented in ${seconds.toFixed(2)} s: ` +
              `${(presented / seconds).toFixed(2)} a second, ` +
              `${(animationFrames / seconds).toFixed(2)} animation frames a second`);
  // One game frame for every animation frame the browser gives, which headless Chromium
  // paces at 60 a second, give or take its own scheduling.
  assert.ok(presented >= animationFrames - 2, JSON.stringify({ presented, animationFrames }));
  assert.ok(presented / seconds > 55 && presented / seconds < 65, "frames a second: " + presented / seconds);
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});
