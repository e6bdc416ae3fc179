/* Power-on and the screens' order: the service screen when C and B are held at power-on or
 * in the attract mode, otherwise the attract mode and the games it starts in turn. */
#include "board.h"
#include "input.h"
#include "nvram.h"
#include "screens.h"
#include "sound.h"
#include "video.h"

/* The working variables of the screen whose code lies in a bank (bank files have none). */
uint8_t ScreenScratch[SCREEN_SCRATCH_SIZE];

void CallBank(uint8_t bank, uint8_t entry, uint8_t argument) {
  const uint8_t before = KovaBankSelect;
  KovaBankSelect = bank;
  ((const BankEntry*)KOVA_BANK_WINDOW)[entry](argument);
  KovaBankSelect = before;
}

void FrameCommon(void) {
  ReadInputs();
  MarkChanged(PointerBands());
  if (Input.keyIn && Persistent.credits < MAX_CREDITS) {
    Persistent.credits++;
    NvramSave();
    PLAY(VOICE_SIGNAL, CREDIT, 0);
  }
  if (Input.keyOut && Persistent.credits) {
    Persistent.credits = 0;
    NvramSave();
    PLAY(VOICE_SIGNAL, CREDIT, 0);
  }
  SoundUpdate();
}

/* Reached through RST 38 when the program ran astray: a red screen. */
void KovaTrap(void) {
  KovaSetColour(0, KOVA_RGB(20, 0, 0));
  KovaBlitFill(0, 0, 513, SCREEN_H);
  KovaShowFrame();
  KovaBlitFill(0, 0, 513, SCREEN_H);
  for (;;) {
  }
}

static void EnterService(void) {
  CallBank(BANK_SERVICE_CODE, 0, 0);
}

void main(void) {
  KovaDisplayControl = 0;
  SoundInit();
  InputInit();
  NvramInit();
  KovaFillBytes(0, (uint8_t*)&Diagnostic, sizeof Diagnostic);
  Diagnostic.magic[0] = 'D';
  Diagnostic.magic[1] = 'G';
  Diagnostic.mouseMode = MouseMode;
  Diagnostic.nvramState = NvramState;
  Diagnostic.lastWinner = 0xFF;
  LoadPalette();
  VideoInit();
  KovaStartInterrupts(KOVA_DISPLAY_FRAME_INTERRUPT);
  /* The first frame has sampled the panel by the time it is shown. */
  PresentFrame(0);
  ReadInputs();
  if ((Input.panel & KOVA_PANEL_C_AND_B) == 0) EnterService();
  for (;;) {
    if (RunAttract() == ATTRACT_GAME) {
      RunGame();
    } else {
      EnterService();
    }
  }
}
