// The web build in Debian's headless Chromium, served on 127.0.0.1 by this test: the game in
// keyboard play after the fade-in against the headless host's picture, the frame's texts in
// English and Chinese, mouse play through pointer lock, the play-mode dialog on the page,
// Key In kept in IndexedDB across a reload and downloaded by the page's link, a dropped set
// with its own battery RAM, Escape or the page hidden ending the run, sound in the audio
// graph, a ROM set without KOVA.CCE named by the page and refused with the system's
// messages, and the frame rate; on a phone's touch screen, standing and lying, the pad from
// the set's controls file, several fingers, Key In by a tap, mouse play by drags and taps,
// Escape and Exit short and held; the first visit's text, a damaged set named by its file,
// files taken by their endings, a stored set removed, and a save kept across a reload.
// node tests/web/web_test.mjs BUILD_DIR KOVA_TOOL
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import puppeteer from "puppeteer-core";

const buildDir = path.resolve(process.argv[2] ?? "build/web");
const kovaTool = path.resolve(process.argv[3] ?? "build/release/kova-tool");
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
      const type = kTypes[path.extname(file)] ?? "application/octet-stream";
      response.writeHead(200, { "Content-Type": type });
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

// A page of its own browser context (its own IndexedDB and storage), with its console
// collected; with `screen` {width, height}, a phone's touch screen of that size.
async function openPage(query, language = "en-US", screen = null) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument((value) => {
    Object.defineProperty(navigator, "language", { get: () => value });
  }, language);
  page.problems = [];
  page.on("console", (message) => {
    if (message.type() === "error") page.problems.push("console: " + message.text());
  });
  page.on("pageerror", (error) => page.problems.push("page: " + error.message));
  if (screen !== null) {
    await page.setViewport({ ...screen, isMobile: true, hasTouch: true });
    page.touch = await page.createCDPSession();
    await page.touch.send("Emulation.setTouchEmulationEnabled",
                          { enabled: true, maxTouchPoints: 5 });
  }
  await page.goto(origin + "/" + query);
  return page;
}

const kPortrait = { width: 390, height: 844 };
const kLandscape = { width: 844, height: 390 };

function openTouchPage(query, screen = kPortrait) {
  return openPage(query, "en-US", screen);
}

// Fingers on the touch screen: a touchStart or touchMove with every finger down, by its
// place; touchEnd lifts them all.
async function touch(page, type, points = []) {
  await page.touch.send("Input.dispatchTouchEvent", {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
}

// The middle of the pad's button for `key`, in the page's pixels.
async function padButtonAt(page, key) {
  return page.$$eval("#pad button", (buttons, name) => {
    const box = buttons.find((button) => button.dataset.key === name).getBoundingClientRect();
    return [box.x + box.width / 2, box.y + box.height / 2];
  }, key);
}

async function tapPadButton(page, key) {
  await touch(page, "touchStart", [await padButtonAt(page, key)]);
  await touch(page, "touchEnd");
}

// After a change of the viewport, once the page has laid itself out again.
async function afterLayout(page) {
  await page.evaluate(() => new Promise((resolve) =>
      requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

async function waitFor(page, predicate, argument, timeout = 20000) {
  await page.waitForFunction(predicate, { timeout, polling: 50 }, argument);
}

async function waitForFrames(page, count) {
  await waitFor(page, (n) => window.kova && window.kova.frames >= n, count);
}

async function waitForMoreFrames(page, count) {
  await waitForFrames(page, count + (await page.evaluate(() => window.kova.frames)));
}

async function hold(page, codes, milliseconds) {
  for (const code of codes) await page.keyboard.down(code);
  await new Promise((resolve) => setTimeout(resolve, milliseconds));
  for (const code of codes.slice().reverse()) await page.keyboard.up(code);
}

// Statistics of the canvas: per rectangle, the share of pixels that are not black, the
// number of distinct colours, the brightest channel and the mean of the channels; the
// picture is saved as a PNG.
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

// The headless host's screen as frame `frame` was presented, in keyboard (or mouse) play on
// a copy of the demo set, saved where the test's server serves it.
function referenceScreenshot(frame, mode = "-k") {
  const romset = fs.mkdtempSync(path.join(os.tmpdir(), "kova-reference-"));
  for (const file of ["KOVA.BXP", "KOVA.EXP", "KOVA.CCE"]) {
    fs.copyFileSync(path.join(buildDir, "demo", file), path.join(romset, file));
  }
  const name = `reference${mode}-${frame}.png`;
  execFileSync(kovaTool, ["run", "--romset", romset, mode, "--frames", String(frame),
                          "--screenshot", `${frame}:${path.join(outputDir, name)}`]);
  fs.rmSync(romset, { recursive: true });
  return "test-output/" + name;
}

// Per rectangle, the share of the canvas's pixels equal to those of the picture at `url`.
async function shareAlike(page, url, rectangles) {
  return page.evaluate(async (source, rects) => {
    const reference = new Image();
    reference.src = source;
    await reference.decode();
    const canvas = document.getElementById("screen");
    const scratch = document.createElement("canvas");
    scratch.width = canvas.width;
    scratch.height = canvas.height;
    const context = scratch.getContext("2d");
    context.drawImage(reference, 0, 0);
    const theirs = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const ours = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    return rects.map(([left, top, right, bottom]) => {
      let alike = 0;
      for (let y = top; y < bottom; y++) {
        for (let x = left; x < right; x++) {
          const i = 4 * (y * canvas.width + x);
          const same = ours[i] === theirs[i] && ours[i + 1] === theirs[i + 1] &&
                       ours[i + 2] === theirs[i + 2];
          if (same) alike++;
        }
      }
      return alike / ((right - left) * (bottom - top));
    });
  }, url, rectangles);
}

async function readBatteryRam(page) {
  return page.evaluate(() => {
    const bytes = window.kova.readFile("KOVA.DAT");
    return bytes === null ? null : Array.from(bytes);
  });
}

test("keyboard play shows the frame picture, then the game after its fade-in, no errors", async () => {
  const reference = referenceScreenshot(150);
  const page = await openPage("?k");
  await waitForFrames(page, 3);
  const [dark] = await canvasStatistics(page, [[64, 90, 576, 474]], "keyboard-fading-in.png");
  await waitForFrames(page, 150);
  // Compared with the headless host's picture of the same frame: the game alike but for its
  // row of tiles, which scrolls by the frame, and its blinking prompt line; the frame
  // picture alike but for its texts, which the browser draws in its own fonts.
  // The board program may take a few frames more where the machine is busy.
  const compare = () => shareAlike(page, reference, [[64, 90, 576, 205], [64, 260, 576, 436],
      [0, 0, 640, 90], [0, 90, 64, 480], [576, 90, 640, 480], [64, 474, 576, 480]]);
  let shares = await compare();
  for (let i = 0; i < 50 && shares[0] * shares[1] !== 1; i++) {
    await waitForMoreFrames(page, 2);
    shares = await compare();
  }
  const [top, bottom, frameTop, frameLeft, frameRight, frameBottom] = shares;
  assert.deepEqual([top, bottom], [1, 1]);
  for (const share of [frameTop, frameLeft, frameRight, frameBottom]) {
    assert.ok(share > 0.85, JSON.stringify({ frameTop, frameLeft, frameRight, frameBottom }));
  }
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
  // A larger page: the largest whole multiple that fits; a smaller one: shrunk to fit.
  const scaledTo = async (width, height) => {
    await page.setViewport({ width, height });
    // The resize event comes before the next animation frame's callbacks.
    return page.$eval("#screen", (canvas) => new Promise((resolve) => requestAnimationFrame(
        () => requestAnimationFrame(() => resolve([canvas.style.width, canvas.style.height])))));
  };
  assert.deepEqual(await scaledTo(1400, 1100), ["1280px", "960px"]);
  assert.deepEqual(await scaledTo(2000, 1100), ["1280px", "960px"]);
  const [smallWidth, smallHeight] = (await scaledTo(400, 400)).map(parseFloat);
  assert.ok(smallWidth <= 400 && Math.abs(smallWidth / smallHeight - 4 / 3) < 0.01,
            `${smallWidth} x ${smallHeight}`);
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

// The distinct colours of a rectangle of the canvas, or of the picture at `url`.
async function coloursIn(page, rectangle, url = null) {
  return page.evaluate(async ([left, top, right, bottom], source) => {
    let canvas = document.getElementById("screen");
    if (source !== null) {
      const picture = new Image();
      picture.src = source;
      await picture.decode();
      canvas = document.createElement("canvas");
      canvas.width = picture.width;
      canvas.height = picture.height;
      canvas.getContext("2d").drawImage(picture, 0, 0);
    }
    const data = canvas.getContext("2d").getImageData(left, top, right - left, bottom - top).data;
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4) {
      colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    }
    return Array.from(colours).sort((a, b) => a - b);
  }, rectangle, url);
}

test("the frame's texts in the browser's language, each in one palette entry", async () => {
  const reference = referenceScreenshot(60);
  const bars = [[0, 0, 640, 28], [0, 28, 640, 56]];  // the title bar and the menu bar
  const seen = {};
  for (const language of ["en-US", "zh-TW"]) {
    const page = await openPage("?k", language);
    await waitForFrames(page, 60);
    seen[language] = {
      title: await page.title(),
      colours: await Promise.all(bars.map((bar) => coloursIn(page, bar))),
      // Drawn without smoothing: only the colours of the headless host's bars and texts.
      headless: await Promise.all(bars.map((bar) => coloursIn(page, bar, reference))),
      // The English bars of the run before, or its own.
      alikeEnglish: await shareAlike(
          page, seen["en-US"] ? "test-output/texts-en-US.png" : reference, bars),
    };
    await canvasStatistics(page, bars, `texts-${language}.png`);
    assert.deepEqual(page.problems, []);
    await page.browserContext().close();
  }
  const [english, chinese] = [seen["en-US"], seen["zh-TW"]];
  assert.equal(english.title, "PELMORASTINE - Test Version");
  assert.equal(chinese.title, "青松白雲 - 測試版本");
  for (const { colours, headless } of [english, chinese]) {
    assert.deepEqual(colours, headless);
    assert.ok(colours.every((set) => set.length >= 4), JSON.stringify(colours));
  }
  // Other texts in the same places: most of each bar alike, but not all.
  for (const share of chinese.alikeEnglish) {
    assert.ok(share > 0.8 && share < 0.97, JSON.stringify(chinese.alikeEnglish));
  }
});

test("mouse play locks the pointer to the picture; its motion moves the game's cursor", async () => {
  const reference = referenceScreenshot(100, "-m");
  const page = await openPage("?m");
  await waitForFrames(page, 60);
  // The game but its scrolling row of tiles and its blinking prompt line, as the headless
  // host shows it, the cursor where the board put it at power-on.
  const still = [[64, 90, 576, 205], [64, 260, 576, 436]];
  const differing = async () => (await shareAlike(page, reference, still))
      .reduce((sum, share, i) => sum + Math.round((1 - share) * 512 * (still[i][3] - still[i][1])),
              0);
  // The board program may take a few frames more where the machine is busy.
  for (let i = 0; i < 50 && (await differing()) !== 0; i++) await waitForMoreFrames(page, 2);
  assert.equal(await differing(), 0);
  await page.click("#screen");
  await waitFor(page, () => document.pointerLockElement === document.getElementById("screen"));
  for (let i = 0; i < 10; i++) await page.mouse.move(320 + 8 * i, 240 + 5 * i);
  await waitForMoreFrames(page, 10);
  await canvasStatistics(page, [[0, 0, 640, 480]], "mouse-moved.png");
  // Only the cursor differs: at most its 24 x 30 pixels where it was and where it is.
  const count = await differing();
  assert.ok(count > 0 && count <= 2 * 24 * 30, "differing pixels: " + count);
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
  // The page's link saves the same image as a download.
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "kova-downloads-"));
  const session = await browser.target().createCDPSession();
  await session.send("Browser.setDownloadBehavior", {
    behavior: "allow", downloadPath: downloads, browserContextId: page.browserContext().id });
  await page.click("#download-nvram");
  const saved = path.join(downloads, "KOVA.DAT");
  for (let i = 0; i < 100 && !fs.existsSync(saved); i++) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.deepEqual(Array.from(fs.readFileSync(saved)), await readBatteryRam(page));
  fs.rmSync(downloads, { recursive: true });
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

// The browser's file times are whole seconds: a second save within the same second as the
// first must reach IndexedDB too.
test("two Key Ins within a second both reach IndexedDB before a reload", async () => {
  const page = await openPage("?k");
  await waitForFrames(page, 60);
  const before = await readBatteryRam(page);
  assert.equal(before?.length, 8192);
  await page.keyboard.down("KeyM");
  await new Promise((resolve) => setTimeout(resolve, 150));
  // Both saves early in one second of the clock that the file times come from.
  while (Date.now() % 1000 > 20) await new Promise((resolve) => setTimeout(resolve, 2));
  let last = before[kCredits];
  for (let keyIn = 0; keyIn < 2; keyIn++) {
    // A press the board program misses (it looks at the keys once a frame) is made again.
    for (let press = 0; press < 20 && (await readBatteryRam(page))[kCredits] === last; press++) {
      await hold(page, ["KeyC"], 100);
      await waitForMoreFrames(page, 3);
    }
    await waitFor(page, ([at, old]) => window.kova.readFile("KOVA.DAT")[at] !== old,
                  [kCredits, last]);
    last = (await readBatteryRam(page))[kCredits];
  }
  await page.keyboard.up("KeyM");
  const changed = await readBatteryRam(page);
  await new Promise((resolve) => setTimeout(resolve, 300));  // IndexedDB written meanwhile
  await page.reload();
  await waitForFrames(page, 30);
  const reloaded = await readBatteryRam(page);
  assert.equal(reloaded[kCredits], changed[kCredits], "the second Key In's save was lost");
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

// Files handed over as the browser hands a drop, each {name, demo: a file of the demo set
// (its bytes, `flip` the offset of one to invert)} or {name, text} or {name, bytes}.
async function dropFiles(page, files) {
  await page.evaluate(async (entries) => {
    const transfer = new DataTransfer();
    for (const entry of entries) {
      let bytes = entry.text ?? new Uint8Array(entry.bytes ?? []);
      if (entry.demo) {
        bytes = new Uint8Array(await (await fetch("demo/" + entry.demo)).arrayBuffer());
        if (entry.flip !== undefined) bytes[entry.flip] ^= 0xFF;
      }
      transfer.items.add(new File([bytes], entry.name));
    }
    document.dispatchEvent(new DragEvent("dragover", { dataTransfer: transfer, cancelable: true }));
    document.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, cancelable: true }));
  }, files);
}

// The demo's files, named in lower case, dropped: the page stores them as a set and starts
// again on it.
async function dropDemoSet(page, names) {
  const navigation = page.waitForNavigation();
  await dropFiles(page, names.map((name) => ({ name: name.toLowerCase(), demo: name })));
  await navigation;
}

test("a dropped ROM set runs with a KOVA.DAT of its own, listed on the next visit", async () => {
  const page = await openPage("?k");
  await waitForFrames(page, 60);
  const fresh = await readBatteryRam(page);
  await page.keyboard.down("KeyM");
  await new Promise((resolve) => setTimeout(resolve, 150));
  await hold(page, ["KeyC"], 200);
  await page.keyboard.up("KeyM");
  await waitFor(page, ([at, old]) => window.kova.readFile("KOVA.DAT")[at] !== old,
                [kCredits, fresh[kCredits]]);
  await new Promise((resolve) => setTimeout(resolve, 300));  // IndexedDB written meanwhile
  await dropDemoSet(page, ["KOVA.BXP", "KOVA.EXP", "KOVA.CCE"]);
  const setName = new URL(page.url()).searchParams.get("set");
  assert.match(setName, /^set-[0-9a-f]{16}$/);
  await waitForFrames(page, 60);
  // Its own battery RAM, new at power-on: the demo's Key In is not in it.
  assert.equal((await readBatteryRam(page))[kCredits], fresh[kCredits]);
  // The demo again, with the stored set offered as a link and the demo's Key In kept.
  await page.goto(origin + "/?k");
  await waitForFrames(page, 30);
  assert.notEqual((await readBatteryRam(page))[kCredits], fresh[kCredits]);
  const links = await page.$$eval("#stored-sets a",
                                  (all) => all.map((a) => a.getAttribute("href")));
  assert.deepEqual(links, ["?k=&set=" + setName]);
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

// The text over the picture while Escape (or the pad's Exit) is held, or null.
async function endingShown(page) {
  return page.$eval("#ending",
                    (ending) => ending.hidden ? null : ending.querySelector("p").textContent);
}

test("Escape held fades out and ends the run with exit code 0", async () => {
  const page = await openPage("?k");
  await waitForFrames(page, 60);
  // The canvas's mean brightness at every animation frame until the run has ended.
  const brightness = page.evaluate(() => new Promise((resolve) => {
    const canvas = document.getElementById("screen");
    const means = [];
    const step = () => {
      const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      let sum = 0;
      for (let i = 0; i < data.length; i += 4) sum += data[i] + data[i + 1] + data[i + 2];
      means.push(sum / (3 * canvas.width * canvas.height));
      if (window.kova.exitCode !== undefined) resolve(means);
      else requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }));
  await page.keyboard.down("Escape");
  // The page shows the second that Escape is held before the board sees it.
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(await endingShown(page), "Keep holding Escape to end the game");
  await waitFor(page,
                () => document.querySelector("#ending p").textContent === "Ending the game…");
  const means = await brightness;
  await page.keyboard.up("Escape");
  // The fade-out: from the full picture down in many steps, each no brighter than the last
  // (while Escape is held the game's own changes move the mean by less than 1).
  const fading = means.slice(means.findIndex((mean, i) => mean < means[i - 1] - 1) - 1);
  assert.ok(fading.length >= 8 && fading[0] > 40 && fading.at(-1) === 0, JSON.stringify(means));
  assert.ok(fading.every((mean, i) => i === 0 || mean <= fading[i - 1]), JSON.stringify(fading));
  assert.ok(new Set(fading).size >= 8, JSON.stringify(fading));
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

test("the page hidden ends the run as losing activation does", async () => {
  const page = await openPage("?k");
  await waitForFrames(page, 60);
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { get: () => true, configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await waitFor(page, () => window.kova.exitCode !== undefined);
  assert.equal(await page.evaluate(() => window.kova.exitCode), 0);
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

test("the stream and the effect sample reach the audio graph", async () => {
  const page = await openPage("?k");
  await waitForFrames(page, 30);
  // M held sounds the effect; the key press starts the audio, and the attract music and the
  // Key In's credit sound come through the stream.
  await page.keyboard.down("KeyM");
  await hold(page, ["KeyC"], 200);
  await waitFor(page, () => window.kova.audio.effectNonSilent > 1000 &&
                            window.kova.audio.streamNonSilent > 4000 &&
                            window.kova.audio.peak > 0.02);
  await page.keyboard.up("KeyM");
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

// The page's lines about the set, without their buttons' texts.
async function problemsShown(page) {
  return page.$$eval("#problems p", (lines) => lines.map((line) => line.firstChild.textContent));
}

test("a picked ROM set without KOVA.CCE is named by the page, then refused with the system's messages", async () => {
  const page = await openPage("?k");
  await waitForFrames(page, 10);
  const picker = await page.$("#romset-picker");
  const navigation = page.waitForNavigation();
  await picker.uploadFile(path.join(buildDir, "demo", "KOVA.BXP"),
                          path.join(buildDir, "demo", "KOVA.EXP"));
  await navigation;
  assert.match(page.url(), /[?&]set=set-[0-9a-f]{16}/);
  assert.match(page.url(), /[?&]k(&|=|$)/);
  await page.waitForSelector("#problems p");
  assert.deepEqual(await problemsShown(page), [
    "This ROM set cannot be played: KOVA.CCE read: missing, unreadable, empty or over 2 MiB. "]);
  // Each box waits for its OK, over the wait dialog, as the program waits on Windows.
  const shown = async () => {
    await page.waitForSelector(".box button", { visible: true });
    return page.evaluate(() => ({
      messages: window.kova.messages,
      boxes: Array.from(document.querySelectorAll(".box p"), (p) => p.textContent),
      dialog: Array.from(document.querySelectorAll(".dialog"), (d) => d.checkVisibility() &&
          Array.from(d.querySelectorAll(".control"), (c) => c.textContent).filter(Boolean)),
      exitCode: window.kova.exitCode ?? null,
      frames: window.kova.frames,
    }));
  };
  const waitDialog = [["PELMORASTINE - Test Version", "Setup System, Please Wait......"]];
  assert.deepEqual(await shown(), { messages: ["Can Not Open KOVA.CCE\n"],
                                    boxes: ["Can Not Open KOVA.CCE\n"],
                                    dialog: waitDialog, exitCode: null, frames: 0 });
  await page.click(".box button");
  assert.deepEqual(await shown(), { messages: ["Can Not Open KOVA.CCE\n", "I/O Card Error"],
                                    boxes: ["I/O Card Error"], dialog: waitDialog,
                                    exitCode: null, frames: 0 });
  await page.keyboard.press("Enter");  // the focused OK
  await waitFor(page, () => window.kova.exitCode !== undefined);
  assert.deepEqual(await page.evaluate(() => ({
    exitCode: window.kova.exitCode,
    left: document.querySelectorAll(".box, .dialog").length,
  })), { exitCode: 0, left: 0 });
  await page.browserContext().close();
});

// ---- Touch screens and phones.

// The pad's buttons (key, label, box), the canvas's box and the page's size.
async function padLayout(page) {
  return page.evaluate(() => {
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    };
    return {
      pad: !document.getElementById("pad").hidden &&
           Array.from(document.querySelectorAll("#pad button")).every((b) => b.checkVisibility()),
      buttons: Array.from(document.querySelectorAll("#pad button"), (button) => ({
        key: button.dataset.key, label: button.querySelector(".label").textContent,
        box: box(button) })),
      canvas: box(document.getElementById("screen")),
      width: document.documentElement.clientWidth,
      height: document.documentElement.clientHeight,
    };
  });
}

function overlaps(a, b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Every button on the screen, at least 44 x 44 pixels, clear of the picture and of each
// other; the picture at least as large as `smallest` of its width.
function assertPadFits(layout, smallest) {
  assert.ok(layout.pad, "no pad");
  const { buttons, canvas, width, height } = layout;
  for (const { key, box } of buttons) {
    const where = JSON.stringify({ key, box, width, height });
    assert.ok(box.right - box.left >= 44 && box.bottom - box.top >= 44, "too small: " + where);
    assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height,
              "off the screen: " + where);
    assert.ok(!overlaps(box, canvas), "over the picture: " + where);
  }
  for (let i = 0; i < buttons.length; i++) {
    for (let k = 0; k < i; k++) {
      assert.ok(!overlaps(buttons[i].box, buttons[k].box),
                buttons[i].key + " on " + buttons[k].key);
    }
  }
  assert.ok(canvas.right - canvas.left >= smallest, JSON.stringify(canvas));
}

const kDemoControls = [["3", "Up"], ["E", "Down"], ["W", "Left"], ["R", "Right"], ["T", "Pick"],
                       ["Q", "Hint"], ["1", "Start"], ["KEYIN", "Credit"],
                       ["KEYOUT", "Pay out"], ["EXIT", "Exit"]];
const kMatrixKeys = ["`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "\\", "Q",
                     "W", "E", "R", "T", "Y", "I", "O", "P", "[", "]"];

test("on a phone the pad under the picture has the demo's controls, big enough standing and lying", async () => {
  const page = await openTouchPage("?k");
  await waitForFrames(page, 10);
  const standing = await padLayout(page);
  assert.deepEqual(standing.buttons.map((b) => [b.key, b.label]), kDemoControls);
  assertPadFits(standing, 380);
  assert.ok(standing.buttons.every((b) => b.box.top >= standing.canvas.bottom), "not under it");
  // The first visit's text comes under the pad.
  const about = await page.$eval("#about",
                                 (a) => a.checkVisibility() && a.getBoundingClientRect().top);
  assert.ok(about >= Math.max(...standing.buttons.map((b) => b.box.bottom)), String(about));
  await page.setViewport({ ...kLandscape, isMobile: true, hasTouch: true });
  await afterLayout(page);
  const lying = await padLayout(page);
  assert.deepEqual(lying.buttons.map((b) => [b.key, b.label]), kDemoControls);
  assertPadFits(lying, 440);
  // Half the buttons on each side of the picture.
  assert.ok(lying.buttons.slice(0, 5).every((b) => b.box.right <= lying.canvas.left));
  assert.ok(lying.buttons.slice(5).every((b) => b.box.left >= lying.canvas.right));
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

test("without a controls file the pad has every matrix key and the three; a broken one is named", async () => {
  const page = await openTouchPage("?k");
  await waitForFrames(page, 10);
  await dropDemoSet(page, ["KOVA.BXP", "KOVA.EXP", "KOVA.CCE"]);
  await waitForFrames(page, 10);
  const every = [...kMatrixKeys.map((key) => [key, key]),
                 ["KEYIN", "Key In"], ["KEYOUT", "Key Out"], ["EXIT", "Exit"]];
  for (const screen of [kLandscape, kPortrait]) {
    await page.setViewport({ ...screen, isMobile: true, hasTouch: true });
    await afterLayout(page);
    const layout = await padLayout(page);
    assert.deepEqual(layout.buttons.map((b) => [b.key, b.label]), every);
    assertPadFits(layout, screen === kPortrait ? 380 : 400);
  }
  assert.deepEqual(await problemsShown(page), []);
  // The same set again with a controls file that names a key of the host's.
  const navigation = page.waitForNavigation();
  const romFiles = ["KOVA.BXP", "KOVA.EXP", "KOVA.CCE"].map((name) => ({ name, demo: name }));
  await dropFiles(page, [...romFiles, { name: "KOVA.KEYS", text: "T a Pick\nM b Shift\n" }]);
  await navigation;
  await waitForFrames(page, 10);
  assert.deepEqual((await padLayout(page)).buttons.map((b) => [b.key, b.label]), every);
  assert.deepEqual(await problemsShown(page), [
    "The set's controls file is not used (KOVA.KEYS:2: 'M' is not a key of the board's " +
    "matrix (nor KEYIN, KEYOUT or EXIT)): the pad offers every key of the board."]);
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

test("the pad takes several fingers at once, and a tap of its Key In is a credit", async () => {
  const page = await openTouchPage("?k");
  await waitForFrames(page, 60);
  // Two fingers, then a third: the board's keyboard sample has their keys down together.
  const [w, e, r] = [await padButtonAt(page, "W"), await padButtonAt(page, "E"),
                     await padButtonAt(page, "R")];
  await touch(page, "touchStart", [w, e]);
  await waitForMoreFrames(page, 2);
  assert.deepEqual(await page.evaluate(() => window.kova.keysDown()), ["W", "E"]);
  await touch(page, "touchStart", [w, e, r]);
  await waitForMoreFrames(page, 2);
  assert.deepEqual(await page.evaluate(() => window.kova.keysDown()), ["W", "E", "R"]);
  await touch(page, "touchEnd");
  await waitForMoreFrames(page, 5);
  assert.deepEqual(await page.evaluate(() => window.kova.keysDown()), []);
  // A tap as short as the browser makes it: M held, then C, and the demo counts a credit.
  const before = await readBatteryRam(page);
  await tapPadButton(page, "KEYIN");
  await waitFor(page, ([at, old]) => window.kova.readFile("KOVA.DAT")[at] !== old,
                [kCredits, before[kCredits]]);
  await waitForMoreFrames(page, 10);
  assert.deepEqual(await page.evaluate(() => window.kova.keysDown()), []);
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

test("in mouse play a drag takes the game's pointer under the finger and a tap clicks there", async () => {
  const reference = referenceScreenshot(100, "-m");
  const page = await openTouchPage("?m");
  await waitForFrames(page, 60);
  // Only Key In, Key Out and Exit on the pad: the picture is the mouse.
  assert.deepEqual((await padLayout(page)).buttons.map((b) => b.key), ["KEYIN", "KEYOUT", "EXIT"]);
  // The finger from (400, 330) to (200, 300) of the picture's 640 x 480, in the page's pixels.
  const at = await page.$eval("#screen", (canvas, points) => {
    const box = canvas.getBoundingClientRect();
    return points.map(([x, y]) => [box.x + x * box.width / 640, box.y + y * box.height / 480]);
  }, [[400, 330], [300, 315], [200, 300]]);
  await touch(page, "touchStart", [at[0]]);
  await touch(page, "touchMove", [at[1]]);
  await touch(page, "touchMove", [at[2]]);
  await touch(page, "touchEnd");
  // Against the headless host's picture (its pointer where the board put it at power-on),
  // in the rows that hold still: only the pointer differs, where it was and under the finger.
  const still = [[64, 260, 576, 436]];
  const differing = () => page.evaluate(async (source, [left, top, right, bottom]) => {
    const picture = new Image();
    picture.src = source;
    await picture.decode();
    const canvas = document.getElementById("screen");
    const scratch = document.createElement("canvas");
    scratch.width = canvas.width;
    scratch.height = canvas.height;
    scratch.getContext("2d").drawImage(picture, 0, 0);
    const theirs = scratch.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const ours = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const places = [];
    for (let y = top; y < bottom; y++) {
      for (let x = left; x < right; x++) {
        const i = 4 * (y * canvas.width + x);
        const same = ours[i] === theirs[i] && ours[i + 1] === theirs[i + 1] &&
                     ours[i + 2] === theirs[i + 2];
        if (!same) places.push([x, y]);
      }
    }
    return places;
  }, reference, still[0]);
  // The cursor's 24 x 30 pixels from 7 left of its point, its rows stretched to the picture's.
  const cursorAt = ([x, y]) => ({ left: x - 8, right: x + 18, top: y - 2, bottom: y + 50 });
  const inside = ([x, y], box) => x >= box.left && x < box.right && y >= box.top && y < box.bottom;
  const powerOn = cursorAt([64 + 256, 90 + 180 * 1.6]);
  const finger = cursorAt([200, 300]);
  let places = await differing();
  for (let i = 0; i < 50 && !places.some((p) => inside(p, finger)); i++) {
    await waitForMoreFrames(page, 2);
    places = await differing();
  }
  await canvasStatistics(page, [[0, 0, 640, 480]], "touch-dragged.png");
  assert.ok(places.filter((p) => inside(p, finger)).length > 100, JSON.stringify(places.length));
  assert.deepEqual(places.filter((p) => !inside(p, finger) && !inside(p, powerOn)), []);
  assert.equal(await page.evaluate(() => document.pointerLockElement), null);
  // A credit from the pad, then a tap on the picture: a click, and the demo's game takes the
  // credit.
  const before = await readBatteryRam(page);
  await tapPadButton(page, "KEYIN");
  await waitFor(page, ([at, old]) => window.kova.readFile("KOVA.DAT")[at] !== old,
                [kCredits, before[kCredits]]);
  await touch(page, "touchStart", [at[2]]);
  await touch(page, "touchEnd");
  await waitFor(page, ([at, old]) => window.kova.readFile("KOVA.DAT")[at] === old,
                [kCredits, before[kCredits]]);
  assert.equal(await page.evaluate(() => document.pointerLockElement), null);
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

test("a short Escape or Exit ends nothing; the pad's Exit held ends the game", async () => {
  const page = await openTouchPage("?k");
  await waitForFrames(page, 60);
  await hold(page, ["Escape"], 400);
  await touch(page, "touchStart", [await padButtonAt(page, "EXIT")]);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await endingShown(page), "Keep holding Exit to end the game");
  await touch(page, "touchEnd");
  assert.equal(await endingShown(page), null);
  await waitForMoreFrames(page, 30);
  assert.equal(await page.evaluate(() => window.kova.exitCode), undefined);
  // Held for the second: the game ends as Escape held ends it.
  await touch(page, "touchStart", [await padButtonAt(page, "EXIT")]);
  await waitFor(page, () => window.kova.exitCode !== undefined);
  await touch(page, "touchEnd");
  assert.equal(await page.evaluate(() => window.kova.exitCode), 0);
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

// ---- The page around the game.

test("a first visit is told beside the picture what this is and how to play, until it has read it", async () => {
  const page = await openPage("");
  await page.setViewport({ width: 1366, height: 768 });
  await page.waitForSelector(".dialog button", { visible: true });
  const seen = () => page.evaluate(() => {
    const about = document.getElementById("about");
    return about.checkVisibility() && {
      text: about.textContent.replace(/\s+/g, " "),
      beside: about.getBoundingClientRect().left >=
              document.getElementById("screen").getBoundingClientRect().right,
      keys: Array.from(about.querySelectorAll("#about-keys li"), (item) => item.textContent),
    };
  });
  const first = await seen();
  assert.ok(first.beside, "not beside the picture");
  for (const words of ["Shisen-sho", "You Would Play by", "Keyboard", "Mouse", "Touch",
                       "M held, then C", "Hold Escape", "tap on the picture"]) {
    assert.ok(first.text.includes(words), words + " missing: " + first.text);
  }
  assert.deepEqual(first.keys, ["3 Up", "E Down", "W Left", "R Right", "T Pick", "Q Hint",
                                "1 Start"]);
  await page.click("#about-close");
  assert.equal(await seen(), false);
  await page.reload();
  await page.waitForSelector(".dialog button", { visible: true });
  assert.equal(await seen(), false);
  await page.click("#about-open");
  assert.ok((await seen()).beside);
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

test("a set with a broken file is named by the file at fault before the board's own message", async () => {
  const page = await openPage("?k");
  await waitForFrames(page, 10);
  const navigation = page.waitForNavigation();
  await dropFiles(page, [{ name: "KOVA.BXP", demo: "KOVA.BXP" },
                         { name: "KOVA.CCE", demo: "KOVA.CCE" },
                         { name: "KOVA.EXP", demo: "KOVA.EXP", flip: 1000 }]);
  await navigation;
  await page.waitForSelector(".box button", { visible: true });
  const [problem] = await problemsShown(page);
  assert.match(problem, new RegExp("^This ROM set cannot be played: KOVA\\.EXP: graphics ROM " +
                                   "sums: 0x[0-9A-F]{4}, 0x[0-9A-F]{4} \\(no accepted pair\\)\\. $"));
  assert.deepEqual(await page.evaluate(() => window.kova.messages), ["I/O Card Error"]);
  await page.click(".box button");
  await waitFor(page, () => window.kova.exitCode !== undefined);
  await page.browserContext().close();
});

test("files are taken by their endings in any case; two of one kind are refused", async () => {
  const page = await openPage("?k");
  await waitForFrames(page, 60);
  // The demo's battery RAM after a Key In, to go with the set.
  await page.keyboard.down("KeyM");
  await new Promise((resolve) => setTimeout(resolve, 150));
  const fresh = await readBatteryRam(page);
  await hold(page, ["KeyC"], 200);
  await page.keyboard.up("KeyM");
  await waitFor(page, ([at, old]) => window.kova.readFile("KOVA.DAT")[at] !== old,
                [kCredits, fresh[kCredits]]);
  const saved = await readBatteryRam(page);
  await dropFiles(page, [{ name: "a.bxp", demo: "KOVA.BXP" }, { name: "b.BXP", demo: "KOVA.BXP" }]);
  await page.waitForSelector("#problems p");
  assert.deepEqual(await problemsShown(page), [
    "Not loaded: a.bxp and b.BXP are both a bxp file; pick one of each."]);
  await dropFiles(page, [{ name: "notes.txt", text: "x" }]);
  await waitFor(page, () => document.querySelectorAll("#problems p").length === 2);
  const navigation = page.waitForNavigation();
  await dropFiles(page, [{ name: "Game.Bxp", demo: "KOVA.BXP" },
                         { name: "GAME.exp", demo: "KOVA.EXP" },
                         { name: "sounds.v2.cce", demo: "KOVA.CCE" },
                         { name: "pad.Keys", demo: "KOVA.KEYS" },
                         { name: "save.DAT", bytes: saved }, { name: "readme.txt", text: "x" }]);
  await navigation;
  await waitForFrames(page, 30);
  assert.match(new URL(page.url()).searchParams.get("set"), /^set-[0-9a-f]{16}$/);
  assert.deepEqual(await problemsShown(page), []);
  const files = await page.evaluate(() => Module.FS.readdir("/kova/" +
      new URLSearchParams(location.search).get("set")).filter((name) => name[0] !== ".").sort());
  assert.deepEqual(files, ["KOVA.BXP", "KOVA.CCE", "KOVA.DAT", "KOVA.EXP", "KOVA.KEYS"]);
  assert.equal((await readBatteryRam(page))[kCredits], saved[kCredits]);
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

test("a stored set can be removed from the page, battery RAM and all", async () => {
  const page = await openPage("?k");
  page.on("dialog", (dialog) => dialog.accept());
  await waitForFrames(page, 10);
  await dropDemoSet(page, ["KOVA.BXP", "KOVA.EXP", "KOVA.CCE"]);
  const name = new URL(page.url()).searchParams.get("set");
  await waitForFrames(page, 10);
  await page.goto(origin + "/?k");
  await waitForFrames(page, 10);
  const stored = () => page.evaluate(
      () => Module.FS.readdir("/kova").filter((name) => name.startsWith("set-")));
  assert.deepEqual(await stored(), [name]);
  await page.click(`#stored-sets button[data-set="${name}"]`);
  await waitFor(page, () => document.querySelectorAll("#stored-sets a").length === 0);
  await page.reload();
  await waitForFrames(page, 10);
  assert.deepEqual(await stored(), []);
  // The set being played removes itself and the page goes back to the demo.
  await dropDemoSet(page, ["KOVA.BXP", "KOVA.EXP", "KOVA.CCE"]);
  await waitForFrames(page, 10);
  const navigation = page.waitForNavigation();
  await page.click(`#set-name button[data-set="${name}"]`);
  await navigation;
  assert.equal(new URL(page.url()).searchParams.get("set"), null);
  await waitForFrames(page, 10);
  assert.deepEqual(await stored(), []);
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

test("a save just before a reload is kept", async () => {
  const page = await openPage("?k");
  await waitForFrames(page, 60);
  const before = await readBatteryRam(page);
  // The page reloads at the end of the very frame whose Key In the board saved.
  const navigation = page.waitForNavigation();
  await page.evaluate(([at, old]) => {
    const frameDone = Module.kovaPage.frameDone;
    Module.kovaPage.frameDone = (presents) => {
      frameDone(presents);
      const saved = window.kova.readFile("KOVA.DAT");
      if (saved !== null && saved[at] !== old) {
        sessionStorage.setItem("saved", String(saved[at]));
        location.reload();
      }
    };
  }, [kCredits, before[kCredits]]);
  await page.keyboard.down("KeyM");
  await new Promise((resolve) => setTimeout(resolve, 150));
  await hold(page, ["KeyC"], 200);
  await page.keyboard.up("KeyM");
  await navigation;
  await waitForFrames(page, 10);
  const saved = Number(await page.evaluate(() => sessionStorage.getItem("saved")));
  assert.notEqual(saved, before[kCredits]);
  assert.equal((await readBatteryRam(page))[kCredits], saved);
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});

// Each animation frame's time and the frames presented by then, for `count` presented frames.
async function measureFrames(page, count) {
  const run = await page.evaluate((n) => new Promise((resolve) => {
    const start = window.kova.frames;
    const times = [];
    const presented = [];
    const step = (time) => {
      times.push(time);
      presented.push(window.kova.frames - start);
      if (presented.at(-1) >= n) resolve({ times, presented });
      else requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }), count);
  const intervals = run.times.slice(1).map((time, i) => time - run.times[i]);
  const seconds = (run.times.at(-1) - run.times[0]) / 1000;
  const presented = run.presented.at(-1) - run.presented[0];
  const measured = {
    presented,
    animationFrames: intervals.length,
    perSecond: presented / seconds,
    median: intervals.slice().sort((a, b) => a - b)[Math.floor(intervals.length / 2)],
    longest: Math.max(...intervals),
  };
  console.log(`web: ${presented} frames presented in ${intervals.length} animation frames, ` +
              `${seconds.toFixed(2)} s: ${measured.perSecond.toFixed(2)} a second; median frame ` +
              `${measured.median.toFixed(2)} ms, longest ${measured.longest.toFixed(2)} ms`);
  return measured;
}

test("600 frames keep 60 presented frames a second", async () => {
  const page = await openPage("?k");
  await waitForFrames(page, 30);
  // One game frame for every animation frame the browser gives, which headless Chromium
  // paces at 60 a second. Other work on the machine can hold the browser's frames up for a
  // while, so a run that falls short is measured again, up to three runs in all.
  let run;
  for (let attempt = 0; attempt < 3; attempt++) {
    run = await measureFrames(page, 600);
    assert.ok(run.presented >= run.animationFrames - 2, JSON.stringify(run));
    assert.ok(Math.abs(run.median - 1000 / 60) < 1.5, JSON.stringify(run));
    if (run.perSecond > 55 && run.perSecond < 65) break;
  }
  assert.ok(run.perSecond > 55 && run.perSecond < 65, JSON.stringify(run));
  assert.deepEqual(page.problems, []);
  await page.browserContext().close();
});
