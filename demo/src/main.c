/* Power-on and the screens' order: the service screen when C and B are held at power-on,
 * otherwise the attract screen, games and their results in turn. */
#include "board.h"
#include "input.h"
#include "nvram.h"
#include "rules.h"
#include "screens.h"
#include "sound.h"
#include "video.h"

static uint8_t framesPassed = 1;

static void Idle(void) {
  SearchStep(1);
}

uint8_t ShowFrame(void) {
  framesPassed = PresentFrame(Idle);
  if (framesPassed > Diagnostic.slowestFrame) Diagnostic.slowestFrame = framesPassed;
  return framesPassed;
}

uint8_t FrameCommon(void) {
  ReadInputs();
  if (Input.keyIn && Persistent.credits < MAX_CREDITS) {
    Persistent.credits++;
    NvramSave();
    PlayCreditSound();
  }
  if (Input.keyOut && Persistent.credits) {
    Persistent.credits = 0;
    NvramSave();
    PlayCreditSound();
  }
  SoundUpdate();
  return framesPassed;
}

/* Both frame buffers cleared by the blitter's fill. */
static void ClearScreens(void) {
  ClearAllLists();
  AddFill(&BackList, 0, 0, BACKGROUND_W, SCREEN_H);
  ShowFrame();
  ShowFrame();
}

static void EnterService(void) {
  /* The service screen's code lies in bank 0. */
  KovaBankSelect = 0;
  RunService();
}

static void DirectBlit(const Blit* blit) {
  KovaCopyBytes((uint8_t*)KovaBlitRegisters, (const uint8_t*)blit, sizeof(Blit));
  KovaBlitStart = 0;
}

/* Reached through RST 38: the overlay RAM did not run the blit runner, or the program
 * went astray. Shows a red band in both frame buffers, drawn without the overlay. */
void KovaTrap(void) {
  Blit blit;
  uint8_t buffer;
  LoadPalette();
  for (buffer = 0; buffer < 2; buffer++) {
    const uint8_t drawn =
        (KovaDisplayControl & KOVA_DISPLAY_SHOWN_BUFFER_1) ? 0 : KOVA_DISPLAY_SHOW_BUFFER_1;
    SetFill(&blit, BACKGROUND_W, SCREEN_H);
    SetPosition(&blit, 0, 0);
    DirectBlit(&blit);
    SetCopy(&blit, GFX_SOLIDS + (uint32_t)(PEN_PATH_GLOW - 1) * SOLID_WORDS, 510, 4, BANK_UI);
    SetPosition(&blit, 0, 118);
    DirectBlit(&blit);
    KovaDisplayControl = (uint8_t)((KovaDisplayControl & ~KOVA_DISPLAY_SHOW_BUFFER_1) | drawn);
    while (((KovaDisplayControl & KOVA_DISPLAY_SHOWN_BUFFER_1) ? KOVA_DISPLAY_SHOW_BUFFER_1 : 0) !=
           drawn) {
    }
  }
  for (;;) {
  }
}

void main(void) {
  uint8_t screen = SCREEN_ATTRACT;
  KovaDisplayControl = 0;
  InstallOverlay();
  VideoInit();
  RulesInit();
  SoundInit();
  InputInit();
  NvramInit();
  KovaFillBytes(0, (uint8_t*)&Diagnostic, sizeof Diagnostic);
  Diagnostic.magic[0] = 'D';
  Diagnostic.magic[1] = 'G';
  Diagnostic.screen = SCREEN_BOOT;
  Diagnostic.mouseMode = MouseMode;
  Diagnostic.nvramState = NvramState;
  Diagnostic.hintA = NO_CELL;
  Diagnostic.hintB = NO_CELL;
  LoadPalette();
  KovaDisplayControl = KOVA_DISPLAY_TIMER_INTERRUPT | KOVA_DISPLAY_FRAME_INTERRUPT;
  __asm__("ei");

  /* The first frame has sampled the panel by the time it is shown. */
  ClearScreens();
  ReadInputs();
  if ((Input.panel & KOVA_PANEL_C_AND_B) == 0) EnterService();

  for (;;) {
    switch (screen) {
      case SCREEN_GAME:
        screen = RunGame() ? SCREEN_WIN : SCREEN_LOSE;
        break;
      case SCREEN_WIN:
        screen = RunResult(1);
        break;
      case SCREEN_LOSE:
        screen = RunResult(0);
        break;
      default:
        screen = RunAttract();
        break;
    }
  }
}
