// The page the browser host's contract suite runs with under node: animation frames from a
// timer, the page's clock as the sound clock, texts measured and drawn 7 pixels a character
// (a 5 x 10 block in each cell), dialogs, sound and the screen taken and dropped; the
// document only for its title.
globalThis.document = { title: "" };
Module.kovaPage = {
  nextFrame() {
    return new Promise((resolve) => setTimeout(resolve, 4));
  },
  soundClock() {
    return performance.now();
  },
  prefersChinese() {
    return false;
  },
  textWidth(text) {
    return 7 * Array.from(text).length;
  },
  textHeight() {
    return 16;
  },
  textMask(text, mask, width, height) {
    for (let y = 3; y < 13 && y < height; y++) {
      for (let x = 0; x < width; x++) mask[y * width + x] = x % 7 >= 1 && x % 7 <= 5 ? 1 : 0;
    }
  },
  messageBox() {
    return Promise.resolve();
  },
  frameDone() {},
  showCanvas() {},
  showCursor() {},
  createDialog() {},
  addControl() {},
  setControlText() {},
  showDialog() {},
  removeDialog() {},
  wantPointerLock() {},
  streamSamples() {},
  effectPlay() {},
  effectStop() {},
  persistFiles() {},
  putScreen() {},
};
