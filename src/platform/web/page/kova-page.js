// The page around kova.wasm: the ROM set (the demo beside the page, or a player's own kept
// in IndexedDB) looked at with the system's loaders before the board starts, the command
// line from the query, the canvas, dialogs and message boxes, keys and the mouse, the touch
// pad and touch mouse play, Escape held to end, the audio graph, what a first visit is told,
// and window.kova for players and tests.
"use strict";

(function () {
  const kRoot = "/kova";
  const kRomFiles = ["KOVA.BXP", "KOVA.EXP", "KOVA.CCE"];
  // A picked file's place in the set, by the ending of its name in any letter case.
  const kSetFileByEnding = {
    bxp: "KOVA.BXP", exp: "KOVA.EXP", cce: "KOVA.CCE", keys: "KOVA.KEYS", dat: "KOVA.DAT",
  };
  const kDemoFiles = ["KOVA.BXP", "KOVA.EXP", "KOVA.CCE", "KOVA.KEYS"];
  const kWidth = 640;
  const kHeight = 480;
  const kEscape = 0x01;
  const kEndHoldMs = 1000;  // Escape held this long before the board sees it
  const kEndHoldFrames = 6;  // and then at least these frames, for the board's four samples
  const kClickFrames = 2;  // a tap's click lasts these frames at least
  const kDragSlop = 10;  // CSS pixels a touch moves before it is a drag, not a tap
  const kAboutWidth = 340;
  const kAboutSeen = "kova-about-seen";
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
  const pad = document.getElementById("pad");
  const about = document.getElementById("about");
  const textCanvas = document.createElement("canvas");
  const text = textCanvas.getContext("2d", { willReadFrequently: true });
  const touchDevice = navigator.maxTouchPoints > 0 || matchMedia("(any-pointer: coarse)").matches;
  let image = null;
  let pointerLockWanted = false;
  let lastPointerType = "mouse";
  let frameWaiters = [];
  let audio = null;
  let playMode = -1;  // 0 keyboard play, 1 mouse play, once the board's run has begun
  let setRemoved = false;  // the set being played was removed: nothing of it is kept again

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
    // The names of the keys down in the board's last keyboard sample ("M W").
    keysDown() {
      if (!Module.calledRun) return [];
      const names = Module.UTF8ToString(Module._KovaSampledKeys());
      return names === "" ? [] : names.split(" ");
    },
  };

  // ---- Layout: the picture as large as the window allows beside or above the pad, by
  // whole multiples where it fits, else shrunk to fit with its aspect kept; the text about
  // the page beside it where it leaves room, else below.

  function pictureScale(width, height) {
    const fit = Math.min(width / kWidth, height / kHeight);
    return fit >= 1 ? Math.floor(fit) : Math.max(fit, 0.25);
  }

  function layOut() {
    const body = document.body;
    // The layout viewport: on a phone the window's own width may follow a wide picture.
    const windowWidth = document.documentElement.clientWidth;
    const windowHeight = document.documentElement.clientHeight;
    const portrait = windowHeight >= windowWidth;
    body.classList.toggle("touch", touchDevice);
    body.classList.toggle("portrait", touchDevice && portrait);
    body.classList.toggle("landscape", touchDevice && !portrait);
    const below = ["problems", "notice", "bar"].reduce(
        (sum, id) => sum + document.getElementById(id).offsetHeight, 0);
    let width = windowWidth;
    let height = windowHeight - below;
    if (touchDevice && !pad.hidden) {
      if (portrait) {
        height -= pad.offsetHeight;
      } else {
        for (const half of pad.querySelectorAll(".pad-half")) {
          const buttons = half.querySelectorAll(".pad-button").length;
          const rows = Math.max(1, Math.floor((height - 6) / 58));
          half.style.setProperty("--columns", Math.max(1, Math.ceil(buttons / rows)));
          width -= half.offsetWidth;
        }
      }
    }
    const scale = pictureScale(width, height);
    canvas.style.width = kWidth * scale + "px";
    canvas.style.height = kHeight * scale + "px";
    document.getElementById("play").style.height =
        touchDevice && portrait ? "" : Math.max(height, kHeight * scale) + "px";
    body.classList.toggle("about-beside",
                          !touchDevice && windowWidth - kWidth * scale >= kAboutWidth + 16);
  }
  window.addEventListener("resize", layOut);

  // ---- Dialogs and message boxes.

  function dialogElement(id) {
    return document.getElementById("dialog-" + id);
  }

  function placeCentred(element, width, height) {
    element.style.width = width + "px";
    element.style.height = height + "px";
    // Centred on the picture, its top and left edges kept on the page where it is larger.
    element.style.left = "max(0px, calc(50% - " + width / 2 + "px))";
    element.style.top = "max(0px, calc(50% - " + height / 2 + "px))";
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
      if (playMode < 0 && presents > 0) {
        playMode = Module._KovaPlayMode();
        if (playMode === 1) buildPad();  // the pad of mouse play
      }
      touchClick.frame();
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
      keepBatteryRam();
    },
    runEnded(exitCode) {
      keepBatteryRam();
      ending.cancel();
      window.kova.exitCode = exitCode;
      const notice = document.getElementById("notice");
      notice.textContent = "The game has ended. Reload the page to play again.";
      notice.style.display = "block";
      layOut();
    },
  };

  // Before the frame's input sample: the pad's presses go on, a touch's pointer moves and
  // Escape's hold is timed.
  function animate(now) {
    window.kova.animationFrames++;
    if (Module.calledRun) {
      Module._KovaBeforeSample();
      ending.tick(now);
    }
    const waiters = frameWaiters;
    frameWaiters = [];
    for (const resolve of waiters) resolve();
    requestAnimationFrame(animate);
  }
  requestAnimationFrame(animate);

  // ---- Escape held ends the game: the board sees it only once it has been held for a
  // second, so a short press ends nothing; meanwhile the page shows what is left of the
  // second. Once passed on, Escape stays down until it is let go and the board has had its
  // samples. The pad's Exit does the same.

  const ending = {
    element: document.getElementById("ending"),
    holding: false,  // the key or the button is down
    since: null,  // when the hold began, until it is passed on
    passedAt: null,  // the frames presented when it was passed on

    hold(what) {
      if (this.holding) return;
      this.holding = true;
      if (this.passedAt !== null) return;
      this.since = performance.now();
      this.element.querySelector("p").textContent =
          "Keep holding " + what + " to end the game";
      this.element.hidden = false;
      this.show(this.since);
    },
    release() {
      this.holding = false;
      if (this.passedAt === null) this.cancel();
    },
    cancel() {
      if (this.passedAt !== null && Module.calledRun) Module._KovaKey(kEscape, 0);
      this.holding = false;
      this.since = null;
      this.passedAt = null;
      this.element.hidden = true;
    },
    show(now) {
      const left = Math.max(0, 1 - (now - this.since) / kEndHoldMs);
      this.element.querySelector(".left").style.transform = "scaleX(" + left + ")";
    },
    tick(now) {
      if (this.since !== null) {
        this.show(now);
        if (now - this.since >= kEndHoldMs) {
          this.since = null;
          this.passedAt = window.kova.frames;
          this.element.querySelector("p").textContent = "Ending the game…";
          Module._KovaKey(kEscape, 1);
        }
      } else if (this.passedAt !== null && !this.holding &&
                 window.kova.frames - this.passedAt >= kEndHoldFrames) {
        this.cancel();
      }
    },
  };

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
    event.preventDefault();
    if (code === kEscape) {
      ending.hold("Escape");
      return;
    }
    Module._KovaKey(code, 1);
  });
  window.addEventListener("keyup", (event) => {
    const code = kKeyCodes[event.code];
    if (code === undefined || !Module.calledRun) return;
    event.preventDefault();
    if (code === kEscape) {
      ending.release();
      return;
    }
    Module._KovaKey(code, 0);
  });
  window.addEventListener("blur", () => {
    ending.cancel();
    if (Module.calledRun) Module._KovaReleaseKeys();
  });
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) keepBatteryRam();
    if (Module.calledRun) Module._KovaActivate(document.hidden ? 0 : 1);
  });
  window.addEventListener("pagehide", () => keepBatteryRam());
  document.addEventListener("pointerdown", () => startAudio());
  canvas.addEventListener("pointerdown", (event) => { lastPointerType = event.pointerType; });
  // Phones have no pointer lock: a touch plays the mouse by taps and drags instead.
  canvas.addEventListener("click", () => {
    if (lastPointerType !== "mouse") return;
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

  // ---- Mouse play by touch: the game's pointer goes where the finger is and follows a drag;
  // a tap that stays put clicks there, the button held until the board has seen it.

  const touchClick = {
    pressedAt: null,  // the frames presented when the button went down
    click() {
      if (this.pressedAt !== null) return;
      Module._KovaMouseButton(0, 1);
      this.pressedAt = window.kova.frames;
    },
    frame() {
      if (this.pressedAt !== null && window.kova.frames - this.pressedAt >= kClickFrames) {
        Module._KovaMouseButton(0, 0);
        this.pressedAt = null;
      }
    },
  };
  let touch = null;  // the finger that plays the mouse: its id, where it began, whether it moved

  function pointTo(event) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * canvas.width / box.width);
    const y = Math.floor((event.clientY - box.top) * canvas.height / box.height);
    Module._KovaPointTo(x, y);
  }

  canvas.addEventListener("pointerdown", (event) => {
    if (event.pointerType === "mouse" || playMode !== 1 || touch !== null) return;
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    touch = { id: event.pointerId, x: event.clientX, y: event.clientY, moved: false };
    pointTo(event);
  });
  canvas.addEventListener("pointermove", (event) => {
    if (touch === null || event.pointerId !== touch.id) return;
    touch.moved ||= Math.hypot(event.clientX - touch.x, event.clientY - touch.y) > kDragSlop;
    pointTo(event);
  });
  canvas.addEventListener("pointerup", (event) => {
    if (touch === null || event.pointerId !== touch.id) return;
    if (!touch.moved) touchClick.click();
    touch = null;
  });
  canvas.addEventListener("pointercancel", (event) => {
    if (touch !== null && event.pointerId === touch.id) touch = null;
  });

  // ---- The touch pad: a button for each control the set offers, in its order (in mouse
  // play only Key In, Key Out and Exit), each held by any number of fingers at once.

  const kSpecialKeys = { KEYIN: "M + C", KEYOUT: "M + B", EXIT: "Esc, held" };

  // The set's controls, as the system read its controls file.
  function offeredControls() {
    const controls = [];
    for (let i = 0; i < Module._KovaControlCount(); i++) {
      controls.push({
        index: i,
        name: Module.UTF8ToString(Module._KovaControlName(i)),
        label: Module.UTF8ToString(Module._KovaControlLabel(i)),
      });
    }
    return controls;
  }

  function padButton(control) {
    const button = document.createElement("button");
    button.type = "button";
    const special = kSpecialKeys[control.name];
    button.className = "pad-button" + (special ? " special" : "");
    button.dataset.key = control.name;
    const label = document.createElement("span");
    label.className = "label";
    label.textContent = control.label;
    const key = document.createElement("span");
    key.className = "key";
    key.textContent = special ?? control.name;
    button.append(label, key);
    const fingers = new Set();
    const press = (down) => {
      button.classList.toggle("held", down);
      if (control.name === "EXIT") {
        if (down) ending.hold("Exit");
        else ending.release();
      } else {
        Module._KovaHoldControl(control.index, down ? 1 : 0);
      }
    };
    button.addEventListener("pointerdown", (event) => {
      event.preventDefault();
      button.setPointerCapture(event.pointerId);
      fingers.add(event.pointerId);
      if (fingers.size === 1) press(true);
    });
    const letGo = (event) => {
      if (fingers.delete(event.pointerId) && fingers.size === 0) press(false);
    };
    for (const type of ["pointerup", "pointercancel", "lostpointercapture"]) {
      button.addEventListener(type, letGo);
    }
    button.addEventListener("contextmenu", (event) => event.preventDefault());
    return button;
  }

  function buildPad() {
    if (!touchDevice) return;
    const shown = offeredControls().filter((c) => playMode !== 1 || c.name in kSpecialKeys);
    const halves = [document.createElement("div"), document.createElement("div")];
    shown.forEach((control, i) => {
      halves[i < Math.ceil(shown.length / 2) ? 0 : 1].append(padButton(control));
    });
    for (const half of halves) half.className = "pad-half";
    pad.replaceChildren(...halves);
    pad.hidden = false;
    layOut();
  }

  // ---- What this is and how to play: shown until a visitor says they have read it, and
  // again from the bar.

  function showAbout(shown) {
    about.hidden = !shown;
    layOut();
  }

  function describeKeys() {
    const list = document.getElementById("about-keys");
    const keys = offeredControls().filter((c) => !(c.name in kSpecialKeys));
    const named = keys.some((c) => c.label !== c.name);
    if (!named) {
      const item = document.createElement("li");
      item.textContent = "The set names no keys: its game may use any of the board's, " +
                         keys.map((c) => c.name).join(" ");
      list.replaceChildren(item);
      return;
    }
    list.replaceChildren(...keys.map((c) => {
      const item = document.createElement("li");
      const key = document.createElement("kbd");
      key.textContent = c.name;
      item.append(key, " " + c.label);
      return item;
    }));
  }

  document.getElementById("about-close").addEventListener("click", () => {
    try {
      localStorage.setItem(kAboutSeen, "1");
    } catch (error) {
      // without storage it shows again next time
    }
    showAbout(false);
    canvas.focus();
  });
  document.getElementById("about-open").addEventListener("click", (event) => {
    event.preventDefault();
    showAbout(about.hidden);
  });
  for (const [id, mode] of [["about-keyboard", "k"], ["about-mouse", "m"]]) {
    const next = new URLSearchParams(setName === "demo" ? "" : "set=" + setName);
    next.append(mode, "");
    document.getElementById(id).href = "?" + next.toString();
  }

  // ---- The file system's IndexedDB, as emscripten's IDBFS keeps it (an entry a path):
  // written and cleared here entry by entry, in one transaction committed at once, so that a
  // save just before the page goes away is kept.

  function inStore(work) {
    return new Promise((resolve, reject) => {
      const IDBFS = Module.IDBFS;
      IDBFS.getDB(kRoot, (error, db) => {
        if (error) return reject(error);
        const transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
        transaction.oncomplete = () => resolve();
        transaction.onerror = () => reject(transaction.error);
        transaction.onabort = () => reject(transaction.error);
        work(transaction.objectStore(IDBFS.DB_STORE_NAME));
        transaction.commit?.();
      });
    });
  }

  function keepEntries(paths) {
    return inStore((store) => {
      for (const path of paths) {
        Module.IDBFS.loadLocalEntry(path, (error, entry) => {
          if (!error) store.put(entry, path);
        });
      }
    });
  }

  function forgetEntries(paths) {
    return inStore((store) => paths.forEach((path) => store.delete(path)));
  }

  // The set's KOVA.DAT, after each save, when the page is hidden and when it goes away.
  function keepBatteryRam() {
    const file = setDirectory + "KOVA.DAT";
    if (setRemoved || !Module.FS?.analyzePath(file).exists) return;
    keepEntries([kRoot + "/" + setName, file]).catch((error) => {
      console.warn("kova: battery RAM not kept: " + error);
    });
  }

  // ---- Page problems: a set that cannot be played, a pick that is no set, a refused
  // controls file.

  function showProblem(text, action = null) {
    const line = document.createElement("p");
    line.textContent = text;
    if (action !== null) line.append(action);
    document.getElementById("problems").append(line);
    layOut();
    return line;
  }

  function removeButton(name) {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "remove-set";
    button.dataset.set = name;
    button.textContent = name === setName ? "Remove this set" : "×";
    button.title = "Remove " + name + " and its battery RAM from this browser";
    button.addEventListener("click", () => removeStoredSet(name, button));
    return button;
  }

  // ---- Choosing the ROM set: the picker and drag and drop store a player's files, taken by
  // the endings of their names, under a name of the ROM files' contents, then the page starts
  // again with that set.

  function setFileOf(file) {
    const dot = file.name.lastIndexOf(".");
    return dot < 0 ? undefined : kSetFileByEnding[file.name.slice(dot + 1).toLowerCase()];
  }

  async function storePickedSet(files) {
    const chosen = new Map();
    for (const file of files) {
      const name = setFileOf(file);
      if (name === undefined) continue;
      if (chosen.has(name)) {
        showProblem("Not loaded: " + chosen.get(name).name + " and " + file.name +
                    " are both a " + name.slice(5).toLowerCase() + " file; pick one of each.");
        return;
      }
      chosen.set(name, file);
    }
    const romFiles = kRomFiles.filter((name) => chosen.has(name));
    if (romFiles.length === 0) {
      showProblem("Not loaded: a ROM set is its .bxp, .exp and .cce files (with a .keys and " +
                  "a .dat file where it has them); none of those was given.");
      return;
    }
    const contents = new Map();
    for (const [name, file] of chosen) contents.set(name, new Uint8Array(await file.arrayBuffer()));
    // The set's name comes from its ROM files alone, so its controls and battery RAM may change.
    const digestInput = new Uint8Array(
        romFiles.reduce((sum, name) => sum + contents.get(name).byteLength + 16, 0));
    let at = 0;
    for (const name of romFiles) {
      digestInput.set(new TextEncoder().encode(name.padEnd(16)), at);
      digestInput.set(contents.get(name), at + 16);
      at += 16 + contents.get(name).byteLength;
    }
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", digestInput));
    const hex = Array.from(digest.slice(0, 8), (b) => b.toString(16).padStart(2, "0"));
    const name = "set-" + hex.join("");
    const directory = kRoot + "/" + name;
    const FS = Module.FS;
    if (!FS.analyzePath(directory).exists) FS.mkdir(directory);
    for (const [file, bytes] of contents) FS.writeFile(directory + "/" + file, bytes);
    const paths = Array.from(contents.keys(), (file) => directory + "/" + file);
    await keepEntries([directory, ...paths]);
    const next = new URLSearchParams(location.search);
    next.set("set", name);
    location.search = next.toString();
  }

  async function removeStoredSet(name, button) {
    if (!confirm("Remove " + name + " and its battery RAM from this browser?")) return;
    const FS = Module.FS;
    const directory = kRoot + "/" + name;
    const files = FS.readdir(directory).filter((file) => file !== "." && file !== "..")
                      .map((file) => directory + "/" + file);
    if (name === setName) setRemoved = true;
    await forgetEntries([directory, ...files]);
    for (const file of files) FS.unlink(file);
    FS.rmdir(directory);
    if (name === setName) {
      const next = new URLSearchParams(location.search);
      next.delete("set");
      location.search = next.toString();
      return;
    }
    const link = button.previousElementSibling;
    link?.remove();
    button.remove();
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
  // page, the set looked at with the system's loaders and its controls read, then main runs
  // with the set's directory as the program's path.

  // Links to the sets picked on earlier visits, each with the query's switches, and a button
  // to remove each, the one being played too.
  function listStoredSets() {
    const list = document.getElementById("stored-sets");
    for (const name of Module.FS.readdir(kRoot)) {
      if (!kStoredSetName.test(name)) continue;
      if (name === setName) {
        document.getElementById("set-name").append(removeButton(name));
        continue;
      }
      const next = new URLSearchParams(location.search);
      next.set("set", name);
      const link = document.createElement("a");
      link.href = "?" + next.toString();
      link.textContent = name;
      list.append(link, removeButton(name), " ");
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
    for (const file of kDemoFiles) {
      const response = await fetch("demo/" + file);
      if (!response.ok) continue;  // the system reports a missing data file itself
      FS.writeFile(setDirectory + file, new Uint8Array(await response.arrayBuffer()));
    }
  }

  // Before main: the set through the system's loaders, named by the file at fault where one
  // fails (the system's own messages follow when the board starts), and its controls.
  function lookAtSet() {
    const fault = Module.ccall("KovaCheckRomSet", "string", ["string"], [setDirectory]);
    window.kova.setFault = fault;
    if (fault !== "") {
      showProblem("This ROM set cannot be played: " + fault + ". ",
                  setName === "demo" ? null : removeButton(setName));
    }
    const controls = Module.UTF8ToString(Module._KovaControlsProblem());
    if (controls !== "") {
      showProblem("The set's controls file is not used (" + controls + "): the pad offers " +
                  "every key of the board.");
    }
    describeKeys();
    buildPad();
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
    onRuntimeInitialized: lookAtSet,
  };
  let aboutSeen = false;
  try {
    aboutSeen = localStorage.getItem(kAboutSeen) !== null;
  } catch (error) {
    // no storage: every visit is a first one
  }
  showAbout(!aboutSeen);
})();
