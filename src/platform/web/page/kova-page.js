// The page around kova.wasm: the ROM set (the demo beside the page, or a player's own kept
// in IndexedDB), the command line from the query, the canvas, dialogs and message boxes,
// keys and the mouse, the audio graph, and window.kova for players and tests.
"use strict";

(function () {
  const kRoot = "/kova";
  const kSetFiles = ["KOVA.BXP", "KOVA.EXP", "KOVA.CCE"];
  const kWidth = 640;
  const kHeight = 480;
  const kTextHeight = 17;
  const kTextFont =
      '15px "WenQuanYi Micro Hei", "Noto Sans CJK TC", "Microsoft JhengHei", sans-serif';

  // KeyboardEvent.code to the DirectInput code of the same key position.
  const kKeyCodes = {
    Escape: 0x01, Digit1: 0x02, Digit2: 0x03, Digit3: 0x04, Digit4: 0x05, Digit5: 0x06,
    Digit6: 0x07, Digit7: 0x08, Digit8: 0x09, Digit9: 0x0a, Digit0: 0x0b, Minus: 0x0c,
    Equal: 0x0d, Backspace: 0x0e, Tab: 0x0f, KeyQ: 0x10, KeyW: 0x11, KeyE: 0x12, KeyR: 0x13,
    KeyT: 0x14, KeyY: 0x15, KeyU: 0x16, KeyI: 0x17, KeyO: 0x18, KeyP: 0x19, BracketLeft: 0x1a,
    BracketRight: 0x1b, Enter: 0x1c, ControlLeft: 0x1d, KeyA: 0x1e, KeyS: 0x1f, KeyD: 0x20,
    KeyF: 0x21, KeyG: 0x22, KeyH: 0x23, KeyJ: 0x24, KeyK: 0x25, KeyL: 0x26, Semicolon: 0x27,
    Quote: 0x28, Backquote: 0x29, ShiftLeft: 0x2a, Backslash: 0x2b, KeyZ: 0x2c, KeyX: 0x2d,
    KeyC: 0x2e, KeyV: 0x2f, KeyB: 0x30, KeyN: 0x31, KeyM: 0x32, Comma: 0x33, Period: 0x34,
    Slash: 0x35, ShiftRight: 0x36, NumpadMultiply: 0x37, AltLeft: 0x38, Space: 0x39,
    CapsLock: 0x3a, F1: 0x3b, F2: 0x3c, F3: 0x3d, F4: 0x3e, F5: 0x3f, F6: 0x40, F7: 0x41,
    F8: 0x42, F9: 0x43, F10: 0x44, NumLock: 0x45, ScrollLock: 0x46, Numpad7: 0x47,
    Numpad8: 0x48, Numpad9: 0x49, NumpadSubtract: 0x4a, Numpad4: 0x4b, Numpad5: 0x4c,
    Numpad6: 0x4d, NumpadAdd: 0x4e, Numpad1: 0x4f, Numpad2: 0x50, Numpad3: 0x51,
    Numpad0: 0x52, NumpadDecimal: 0x53, IntlBackslash: 0x56, F11: 0x57, F12: 0x58,
    NumpadEnter: 0x9c, ControlRight: 0x9d, NumpadDivide: 0xb5, PrintScreen: 0xb7,
    AltRight: 0xb8, Pause: 0xc5, Home: 0xc7, ArrowUp: 0xc8, PageUp: 0xc9, ArrowLeft: 0xcb,
    ArrowRight: 0xcd, End: 0xcf, ArrowDown: 0xd0, PageDown: 0xd1, Insert: 0xd2, Delete: 0xd3,
    MetaLeft: 0xdb, MetaRight: 0xdc, ContextMenu: 0xdd,
  };

  // The query: "set=NAME" picks a stored set, every other word is a switch of the command
  // line ("k" and "-k" both give -k).
  const query = new URLSearchParams(location.search);
  const kStoredSetName = /^set-[0-9a-f]{16}$/;
  // Only the names the page gives to stored sets; anything else is the demo.
  const setName = kStoredSetName.test(query.get("set") ?? "") ? query.get("set") : "demo";
  const switches = [];
  for (const [key, value] of query) {
    if (key === "set") continue;
    const word = value ? key + "=" + value : key;
    switches.push(word.startsWith("-") || word.startsWith("/") ? word : "-" + word);
  }
  const setDirectory = kRoot + "/" + setName + "/";

  const canvas = document.getElementById("screen");
  const screen = canvas.getContext("2d");
  const stage = document.getElementById("stage");
  const textCanvas = document.createElement("canvas");
  const text = textCanvas.getContext("2d", { willReadFrequently: true });
  let image = null;
  let pointerLockWanted = false;
  let frameWaiters = [];
  let audio = null;

  window.kova = {
    frames: 0,
    animationFrames: 0,
    exitCode: undefined,
    messages: [],
    audio: { blocks: 0, nonSilentSamples: 0, peak: 0, streamNonSilent: 0, effectNonSilent: 0 },
    readFile(name) {
      try {
        return Module.FS.readFile(setDirectory + name);
      } catch (error) {
        return null;
      }
    },
  };

  function fitCanvas() {
    const room = stage.getBoundingClientRect();
    // Whole multiples where the picture fits, else shrunk to fit with its aspect kept.
    const fit = Math.min(room.width / kWidth, room.height / kHeight);
    const scale = fit >= 1 ? Math.floor(fit) : Math.max(fit, 0.25);
    canvas.style.width = kWidth * scale + "px";
    canvas.style.height = kHeight * scale + "px";
  }
  window.addEventListener("resize", fitCanvas);

  // ---- Dialogs and message boxes.

  function dialogElement(id) {
    return document.getElementById("dialog-" + id);
  }

  function placeCentred(element, width, height) {
    element.style.width = width + "px";
    element.style.height = height + "px";
    element.style.left = "calc(50% - " + width / 2 + "px)";
    element.style.top = "calc(50% - " + height / 2 + "px)";
  }

  // A message box over the picture until its OK is pressed; the promise settles then.
  function showBox(caption, text) {
    return new Promise((resolve) => {
      const element = document.createElement("div");
      element.className = "box";
      element.setAttribute("role", "alertdialog");
      const heading = document.createElement("h2");
      heading.textContent = caption;
      const body = document.createElement("p");
      body.textContent = text;
      const ok = document.createElement("button");
      ok.textContent = "OK";
      ok.addEventListener("click", () => {
        element.remove();
        canvas.focus();
        resolve();
      });
      element.append(heading, body, ok);
      stage.append(element);
      ok.focus();
    });
  }

  // ---- Audio: started by the first key press or click.

  async function startAudio() {
    if (audio !== null) return;
    audio = { context: null, node: null };
    try {
      const context = new AudioContext({ sampleRate: 44100 });
      await context.audioWorklet.addModule("kova-audio.js");
      const node = new AudioWorkletNode(context, "kova-output", { outputChannelCount: [1] });
      node.port.onmessage = (event) => { window.kova.audio = event.data; };
      node.connect(context.destination);
      await context.resume();
      // The sound clock goes on from where the page's clock had taken it.
      audio.clockOffset = soundClockBefore() - context.currentTime * 1000;
      audio.context = context;
      audio.node = node;
    } catch (error) {
      console.warn("kova: no sound: " + error);
    }
  }

  function soundClockBefore() {
    return performance.now();
  }

  function post(message, transfer) {
    if (audio !== null && audio.node !== null) audio.node.port.postMessage(message, transfer);
  }

  // ---- What kova.wasm calls.

  const page = {
    nextFrame() {
      return new Promise((resolve) => frameWaiters.push(resolve));
    },
    soundClock() {
      if (audio === null || audio.context === null) return soundClockBefore();
      return audio.clockOffset + audio.context.currentTime * 1000;
    },
    // Traditional Chinese for Taiwan, as the system's language 1028; anything else English.
    prefersChinese() {
      const language = (navigator.language || "").toLowerCase();
      return language === "zh-tw" || language === "zh-hant-tw";
    },
    frameDone(presents) {
      window.kova.frames = presents;
    },
    showCanvas(show) {
      canvas.style.visibility = show ? "visible" : "hidden";
      if (show) canvas.focus();
    },
    showCursor(show) {
      canvas.style.cursor = show ? "default" : "none";
    },
    putScreen(rgba, width, height) {
      if (image === null || image.width !== width || image.height !== height) {
        canvas.width = width;
        canvas.height = height;
        image = screen.createImageData(width, height);
      }
      image.data.set(rgba);
      screen.putImageData(image, 0, 0);
    },
    createDialog(id, width, height) {
      const element = document.createElement("div");
      element.className = "dialog";
      element.id = "dialog-" + id;
      element.setAttribute("role", "dialog");
      element.style.display = "none";
      placeCentred(element, width, height);
      stage.append(element);
    },
    addControl(dialog, control, kind, x, y, width, height, label) {
      const button = kind === 3;
      const element = document.createElement(button ? "button" : "div");
      element.className = "control" + (kind === 1 ? " framed" : kind === 2 ? " edit" : "");
      element.dataset.control = control;
      Object.assign(element.style, { left: x + "px", top: y + "px", width: width + "px",
                                     height: height + "px" });
      element.textContent = label;
      if (button) {
        element.addEventListener("click", () => Module._KovaDialogCommand(dialog, control));
      }
      dialogElement(dialog).append(element);
    },
    setControlText(dialog, control, label) {
      const element = dialogElement(dialog)?.querySelector('[data-control="' + control + '"]');
      if (element) element.textContent = label;
    },
    showDialog(dialog) {
      const element = dialogElement(dialog);
      element.style.display = "block";
      element.querySelector("button")?.focus();
    },
    removeDialog(dialog) {
      dialogElement(dialog)?.remove();
      canvas.focus();
    },
    messageBox(caption, text) {
      console.error(caption + ": " + text);
      window.kova.messages.push(text);
      return showBox(caption, text);
    },
    textHeight() {
      return kTextHeight;
    },
    textWidth(string) {
      text.font = kTextFont;
      return Math.ceil(text.measureText(string).width);
    },
    textMask(string, mask, width, height) {
      if (textCanvas.width < width || textCanvas.height < height) {
        textCanvas.width = Math.max(textCanvas.width, width);
        textCanvas.height = Math.max(textCanvas.height, height);
      }
      text.clearRect(0, 0, width, height);
      text.font = kTextFont;
      text.textBaseline = "top";
      text.fillStyle = "#fff";
      text.fillText(string, 0, 1);
      const coverage = text.getImageData(0, 0, width, height).data;
      for (let i = 0; i < width * height; i++) mask[i] = coverage[4 * i + 3] >= 128 ? 1 : 0;
    },
    wantPointerLock(wanted) {
      pointerLockWanted = wanted;
      if (!wanted && document.pointerLockElement === canvas) document.exitPointerLock();
    },
    streamSamples(samples, rate) {
      const copy = new Float32Array(samples);
      post({ stream: copy, rate }, [copy.buffer]);
    },
    effectPlay(samples, rate, gain) {
      const copy = new Float32Array(samples);
      post({ effect: copy, rate, gain }, [copy.buffer]);
    },
    effectStop() {
      post({ effectStop: true });
    },
    persistFiles() {
      Module.FS.syncfs(false, (error) => {
        if (error) console.warn("kova: battery RAM not kept: " + error);
      });
    },
    runEnded(exitCode) {
      page.persistFiles();
      window.kova.exitCode = exitCode;
      const notice = document.getElementById("notice");
      notice.textContent = "The game has ended. Reload the page to play again.";
      notice.style.display = "block";
    },
  };

  function animate() {
    window.kova.animationFrames++;
    const waiters = frameWaiters;
    frameWaiters = [];
    for (const resolve of waiters) resolve();
    requestAnimationFrame(animate);
  }
  requestAnimationFrame(animate);

  // ---- Keys and the mouse.

  window.addEventListener("keydown", (event) => {
    startAudio();
    const inBox = event.target instanceof HTMLElement && event.target.closest(".box") !== null;
    if (inBox) return;  // a message box's own button takes its keys
    const dialogOpen = document.querySelector(".dialog") !== null;
    if (dialogOpen && (event.code === "Enter" || event.code === "NumpadEnter")) {
      event.preventDefault();  // Enter anywhere is the dialog's OK
      Module._KovaDialogEnter();
      return;
    }
    if (dialogOpen && event.code === "Space" && event.target instanceof HTMLButtonElement) {
      return;  // the focused button takes it
    }
    const code = kKeyCodes[event.code];
    if (code === undefined || !Module.calledRun) return;
    Module._KovaKey(code, 1);
    event.preventDefault();
  });
  window.addEventListener("keyup", (event) => {
    const code = kKeyCodes[event.code];
    if (code === undefined || !Module.calledRun) return;
    Module._KovaKey(code, 0);
    event.preventDefault();
  });
  window.addEventListener("blur", () => Module.calledRun && Module._KovaReleaseKeys());
  document.addEventListener("visibilitychange", () => {
    if (Module.calledRun) Module._KovaActivate(document.hidden ? 0 : 1);
  });
  document.addEventListener("pointerdown", () => startAudio());
  canvas.addEventListener("click", () => {
    if (pointerLockWanted && document.pointerLockElement !== canvas) canvas.requestPointerLock();
  });
  document.addEventListener("mousemove", (event) => {
    if (document.pointerLockElement === canvas && Module.calledRun) {
      Module._KovaMouseMove(event.movementX, event.movementY);
    }
  });
  for (const [type, down] of [["mousedown", 1], ["mouseup", 0]]) {
    canvas.addEventListener(type, (event) => {
      if (document.pointerLockElement === canvas && Module.calledRun && event.button < 3) {
        const button = [0, 2, 1][event.button];
        Module._KovaMouseButton(button, down);
      }
    });
  }
  canvas.addEventListener("wheel", (event) => {
    if (document.pointerLockElement === canvas && Module.calledRun) {
      Module._KovaMouseWheel(-Math.sign(event.deltaY) * 120);
    }
  });
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());

  // ---- Choosing the ROM set: the picker and drag and drop store a player's files under a
  // name of their own contents, then the page starts again with that set.

  async function storePickedSet(files) {
    const chosen = Array.from(files).filter((file) => kSetFiles.includes(file.name.toUpperCase()));
    if (chosen.length === 0) return;
    const contents = await Promise.all(chosen.map((file) => file.arrayBuffer()));
    const digestInput =
        new Uint8Array(contents.reduce((sum, bytes) => sum + bytes.byteLength + 16, 0));
    let at = 0;
    chosen.forEach((file, i) => {
      digestInput.set(new TextEncoder().encode(file.name.toUpperCase().padEnd(16)), at);
      digestInput.set(new Uint8Array(contents[i]), at + 16);
      at += 16 + contents[i].byteLength;
    });
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", digestInput));
    const hex = Array.from(digest.slice(0, 8), (b) => b.toString(16).padStart(2, "0"));
    const name = "set-" + hex.join("");
    const directory = kRoot + "/" + name + "/";
    const FS = Module.FS;
    if (!FS.analyzePath(directory).exists) FS.mkdir(directory);
    for (const file of kSetFiles) {
      if (FS.analyzePath(directory + file).exists) FS.unlink(directory + file);
    }
    chosen.forEach((file, i) => {
      FS.writeFile(directory + file.name.toUpperCase(), new Uint8Array(contents[i]));
    });
    await new Promise((resolve) => FS.syncfs(false, resolve));
    const next = new URLSearchParams(location.search);
    next.set("set", name);
    location.search = next.toString();
  }

  document.getElementById("romset-picker").addEventListener("change", (event) => {
    storePickedSet(event.target.files);
  });
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    document.body.classList.remove("dragging");
    storePickedSet(event.dataTransfer.files);
  });
  document.getElementById("download-nvram").addEventListener("click", (event) => {
    event.preventDefault();
    const bytes = window.kova.readFile("KOVA.DAT");
    if (bytes === null) return;
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes]));
    link.download = "KOVA.DAT";
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);  // once the download has it
  });
  document.getElementById("set-name").textContent =
    setName === "demo" ? "The demo ROM set" : "Your ROM set " + setName;

  // ---- Start: IndexedDB read into the file system, the demo's files fetched beside the
  // page, then main runs with the set's directory as the program's path.

  // Links to the sets picked on earlier visits, each with the query's switches.
  function listStoredSets() {
    const list = document.getElementById("stored-sets");
    for (const name of Module.FS.readdir(kRoot)) {
      if (!kStoredSetName.test(name) || name === setName) continue;
      const next = new URLSearchParams(location.search);
      next.set("set", name);
      const link = document.createElement("a");
      link.href = "?" + next.toString();
      link.textContent = name;
      list.append(link, " ");
    }
  }

  async function prepareFiles() {
    const FS = Module.FS;
    FS.mkdir(kRoot);
    FS.mount(Module.IDBFS, {}, kRoot);
    await new Promise((resolve) => FS.syncfs(true, (error) => {
      if (error) console.warn("kova: stored files not read: " + error);
      resolve();
    }));
    if (!FS.analyzePath(setDirectory).exists) FS.mkdir(setDirectory);
    listStoredSets();
    if (setName !== "demo") return;
    for (const file of kSetFiles) {
      const response = await fetch("demo/" + file);
      if (!response.ok) continue;  // the system reports the missing file itself
      FS.writeFile(setDirectory + file, new Uint8Array(await response.arrayBuffer()));
    }
  }

  window.Module = {
    kovaPage: page,
    thisProgram: setDirectory + "KOVA.EXE",
    arguments: switches,
    canvas,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    preRun: [() => {
      Module.addRunDependency("kova-files");
      prepareFiles().finally(() => Module.removeRunDependency("kova-files"));
    }],
  };
  fitCanvas();
})();
