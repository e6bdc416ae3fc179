/* A game on the table: the deal, the turns of the player and of the CPU, the calls, the
 * announcements, and the screens after each hand and after the game. The CPU thinks a step at
 * a time while the frames are waited for, so the screen and the sound go on meanwhile. */
#include "play.h"
#include "board.h"
#include "input.h"
#include "nvram.h"
#include "screens.h"
#include "sound.h"
#include "video.h"

MjGame Game;
TableView View;
TableFacts Facts;
uint8_t RecordPlace;
uint8_t Interrupted;

static MjThink think;
static uint8_t thinking;       /* a CPU decision is being worked out */
static uint8_t decisionFrames; /* frames since the actor's decision began */
static uint8_t thinkStart;     /* the frame count when the CPU's think began, until it ends */
static uint8_t listed;         /* the player's actions are listed for the state now */
static uint8_t demoBlink;
static uint8_t glowStep;
static uint16_t seedMix;

/* What shows a choice: the prompt in the centre, the buttons, the hand. */
#define CHOICE_BANDS (BAND_CENTRE | BAND_LOWER | BAND_BOTTOM)
#define CPU_DELAY 24
#define DEMO_DELAY 10
#define AUTO_DISCARD_FRAMES 24
#define CALL_FRAMES 45
#define WIN_FRAMES 70
#define DRAW_PAUSE_FRAMES 40
#define DEMO_BANNER_Y (CENTRE_Y + CENTRE_H - 22) /* where the player's prompt is in a game */

/* ---- The CPU ---------------------------------------------------------------------------- */

static uint8_t IsCpu(uint8_t seat) {
  return seat == SEAT_CPU || View.demo;
}

static uint8_t CpuLevel(uint8_t seat) {
  if (View.demo) return seat == SEAT_PLAYER ? MJ_LEVELS - 1 : MJ_LEVELS - 2;
  return Persistent.level;
}

static void Think(void) {
  if (thinking && !think.done) MjThinkStep(&think, &Game);
}

/* ---- Actions and what they look and sound like ------------------------------------------ */

static void Announce(uint8_t announcement, uint8_t frames) {
  View.announce = announcement;
  View.announceFrames = frames;
}

static void Effects(const MjAction* action) {
  switch (action->type) {
    case MJ_ACTION_DISCARD:
      PLAY(VOICE_TILE, DISCARD, 0);
      break;
    case MJ_ACTION_RIICHI:
      PLAY(VOICE_TILE, DISCARD, 0);
      PLAY(VOICE_CALL, CALL_RIICHI, 0);
      Announce(ANNOUNCE_RIICHI, CALL_FRAMES);
      break;
    case MJ_ACTION_TSUMO:
      PLAY(VOICE_CALL, CALL_TSUMO, 0);
      Announce(ANNOUNCE_TSUMO, WIN_FRAMES);
      break;
    case MJ_ACTION_RON:
      PLAY(VOICE_CALL, CALL_RON, 0);
      Announce(ANNOUNCE_RON, WIN_FRAMES);
      break;
    case MJ_ACTION_CHI:
      PLAY(VOICE_CALL, CALL_CHI, 0);
      Announce(ANNOUNCE_CHI, CALL_FRAMES);
      break;
    case MJ_ACTION_PON:
      PLAY(VOICE_CALL, CALL_PON, 0);
      Announce(ANNOUNCE_PON, CALL_FRAMES);
      break;
    case MJ_ACTION_OPEN_KAN:
    case MJ_ACTION_CLOSED_KAN:
    case MJ_ACTION_ADDED_KAN:
      PLAY(VOICE_CALL, CALL_KAN, 0);
      Announce(ANNOUNCE_KAN, CALL_FRAMES);
      break;
  }
}

static void GatherFacts(void) {
  uint8_t i;
  Facts.seatWind[0] = MjSeatWind(&Game, 0);
  Facts.seatWind[1] = MjSeatWind(&Game, 1);
  Facts.furiten = MjIsFuriten(&Game, SEAT_PLAYER);
  Facts.wallLeft = MjWallLeft(&Game);
  Facts.doraCount = MjDoraIndicatorCount(&Game);
  for (i = 0; i < Facts.doraCount; i++)
    Facts.dora[i] = MjDoraIndicator(&Game, i);
  for (i = 0; i < Game.result.ura_count; i++)
    Facts.ura[i] = MjUraIndicator(&Game, i);
  Facts.leader = MjLeader(&Game);
}

static void Apply(const MjAction* action) {
  if (!MjApplyAction(&Game, action)) return;
  GatherFacts();
  Effects(action);
  View.choice = CHOICE_NONE;
  View.lit = 0;
  View.slots = 0;
  View.cursor = 0xFF;
  listed = 0;
  thinking = 0;
  decisionFrames = 0;
  if (Game.phase == MJ_PHASE_TURN && Game.actor == SEAT_PLAYER && !View.demo &&
      Game.player[SEAT_PLAYER].drawn) {
    PLAY(VOICE_SIGNAL, DRAW, 2);
  }
  MarkChanged(BANDS_ALL);
}

/* ---- The player's choices --------------------------------------------------------------- */

uint8_t SameChoice(uint8_t type, uint8_t optionType) {
  if (optionType == MJ_ACTION_CLOSED_KAN || optionType == MJ_ACTION_ADDED_KAN) {
    return type == MJ_ACTION_CLOSED_KAN || type == MJ_ACTION_ADDED_KAN;
  }
  return type == optionType;
}

static uint8_t SlotOf(uint8_t type) {
  switch (type) {
    case MJ_ACTION_CHI:
      return SLOT_CHI;
    case MJ_ACTION_PON:
      return SLOT_PON;
    case MJ_ACTION_CLOSED_KAN:
    case MJ_ACTION_ADDED_KAN:
    case MJ_ACTION_OPEN_KAN:
      return SLOT_KAN;
    case MJ_ACTION_RIICHI:
      return SLOT_RIICHI;
    case MJ_ACTION_TSUMO:
    case MJ_ACTION_RON:
      return SLOT_WIN;
    case MJ_ACTION_SKIP:
      return SLOT_SKIP;
  }
  return 0xFF;
}

/* The first action of a button's slot, and how many there are; 0xFF when none. */
static uint8_t FirstOfSlot(uint8_t slot, uint8_t* count) {
  uint8_t i;
  uint8_t first = 0xFF;
  *count = 0;
  for (i = 0; i < View.actionCount; i++) {
    if (SlotOf(View.actions[i].type) != slot) continue;
    if (first == 0xFF) first = i;
    (*count)++;
  }
  return first;
}

/* The hand tiles a tile key (A-N from the left) stands for: the tile of its place, and N
 * always the tile just drawn. */
static uint8_t KeyTile(uint8_t key) {
  const MjPlayer* player = &Game.player[SEAT_PLAYER];
  if (key == HAND_KEYS - 1 && player->drawn) return (uint8_t)(player->hand_count - 1);
  return key < player->hand_count ? key : 0xFF;
}

static uint8_t PressedTileKey(void) {
  uint8_t key;
  for (key = 0; key < HAND_KEYS; key++) {
    if (Input.tilePressed & (1 << key)) return KeyTile(key);
  }
  return 0xFF;
}

static void SetCursor(uint8_t index) {
  if (index == View.cursor) return;
  View.cursor = index;
  MarkChanged(BAND_BOTTOM);
  PLAY(VOICE_SIGNAL, CURSOR, 3);
}

/* The next discardable tile from the cursor in a direction (1 right, -1 left). */
static void MoveCursor(int8_t step) {
  const uint8_t count = Game.player[SEAT_PLAYER].hand_count;
  uint8_t index = View.cursor;
  uint8_t tries;
  for (tries = 0; tries < count; tries++) {
    index = (uint8_t)((index + count + step) % count);
    if (DiscardAction(index) != 0xFF) break;
  }
  SetCursor(index);
}

/* Shows the options of a call, kan or riichi; a single one is taken at once. */
static void Offer(uint8_t slot) {
  uint8_t count;
  const uint8_t first = FirstOfSlot(slot, &count);
  if (first == 0xFF) {
    PLAY(VOICE_SIGNAL, REFUSE, 2);
    return;
  }
  if (count == 1 && slot != SLOT_RIICHI) {
    Apply(&View.actions[first]);
    return;
  }
  View.choice = CHOICE_OPTION;
  View.optionType = View.actions[first].type;
  View.option = first;
  /* A riichi starts from the tile under the cursor when it may be discarded for it. */
  if (slot == SLOT_RIICHI) {
    uint8_t i;
    for (i = first; i < View.actionCount; i++) {
      if (View.actions[i].type == MJ_ACTION_RIICHI && View.actions[i].index == View.cursor) {
        View.option = i;
      }
    }
  }
  View.lit = (uint8_t)(1 << slot);
  MarkChanged(CHOICE_BANDS);
}

static void CancelOption(void) {
  View.choice = Game.phase == MJ_PHASE_TURN ? CHOICE_DISCARD : CHOICE_CALL;
  View.lit = 0;
  MarkChanged(CHOICE_BANDS);
}

/* The next option of the kind chosen, from option `from` in a direction. */
static uint8_t NextOption(uint8_t from, int8_t step) {
  uint8_t i = from;
  uint8_t tries;
  for (tries = 0; tries < View.actionCount; tries++) {
    i = (uint8_t)((i + View.actionCount + step) % View.actionCount);
    if (SameChoice(View.actions[i].type, View.optionType)) return i;
  }
  return from;
}

/* The option a hand tile stands for: the one shown when the tile is in it, else the next
 * one with the tile; 0xFF when none has it. */
static uint8_t OptionWithTile(uint8_t index) {
  uint8_t i = View.option;
  uint8_t tries;
  if (TileInOption(index, View.option)) return View.option;
  for (tries = 0; tries < View.actionCount; tries++) {
    i = NextOption(i, 1);
    if (TileInOption(index, i)) return i;
  }
  return 0xFF;
}

static void ChooseTileOption(uint8_t index) {
  const uint8_t option = index == 0xFF ? 0xFF : OptionWithTile(index);
  if (option == 0xFF) {
    PLAY(VOICE_SIGNAL, REFUSE, 2);
  } else if (option == View.option) {
    Apply(&View.actions[option]);
  } else {
    View.option = option;
    MarkChanged(BAND_BOTTOM);
  }
}

/* The keys and buttons of a slot: on the player's turn and on a call prompt, each opens its
 * action (or its options); while options are shown, the lit one takes the option shown and
 * Skip goes back. */
static void PressSlot(uint8_t slot) {
  if (View.choice == CHOICE_OPTION) {
    if (slot == SLOT_SKIP) {
      CancelOption();
    } else if (View.lit & (1 << slot)) {
      Apply(&View.actions[View.option]);
    } else {
      CancelOption();
      PressSlot(slot);
    }
    return;
  }
  if (slot == SLOT_SKIP && View.choice == CHOICE_DISCARD) return;
  Offer(slot);
}

static uint8_t PressedSlot(void) {
  static const uint16_t keys[SLOTS] = {KEY_CHI, KEY_PON, KEY_KAN, KEY_RIICHI, KEY_WIN, KEY_SKIP};
  uint8_t slot;
  if (MouseMode) {
    return Input.clicked ? SlotAt(Input.mouseX, Input.mouseY) : 0xFF;
  }
  for (slot = 0; slot < SLOTS; slot++) {
    if (Input.pressed & keys[slot]) return slot;
  }
  return 0xFF;
}

/* The pointer over the hand moves the cursor. */
static void FollowPointer(void) {
  if (Input.pointerMoved && View.choice == CHOICE_DISCARD) {
    const uint8_t index = HandTileAt(Input.mouseX, Input.mouseY);
    if (index != 0xFF && DiscardAction(index) != 0xFF) SetCursor(index);
  }
}

static void PlayerInput(void) {
  const uint8_t slot = PressedSlot();
  uint8_t tile = PressedTileKey();
  if (MouseMode) {
    FollowPointer();
    if (Input.clicked && slot == 0xFF) tile = HandTileAt(Input.mouseX, Input.mouseY);
  }
  if (slot != 0xFF) {
    PressSlot(slot);
    return;
  }
  switch (View.choice) {
    case CHOICE_DISCARD:
      if (Input.pressed & KEY_LEFT) MoveCursor(-1);
      if (Input.pressed & KEY_RIGHT) MoveCursor(1);
      if (Input.pressed & KEY_OK) tile = View.cursor;
      if (tile != 0xFF) {
        const uint8_t discard = DiscardAction(tile);
        if (discard == 0xFF) {
          PLAY(VOICE_SIGNAL, REFUSE, 2);
        } else {
          Apply(&View.actions[discard]);
        }
      }
      break;
    case CHOICE_OPTION:
      if (Input.pressed & (KEY_LEFT | KEY_RIGHT)) {
        View.option = NextOption(View.option, (Input.pressed & KEY_LEFT) ? -1 : 1);
        MarkChanged(BAND_BOTTOM);
        PLAY(VOICE_SIGNAL, CURSOR, 3);
      }
      if (Input.pressed & KEY_OK) {
        Apply(&View.actions[View.option]);
      } else if (tile != 0xFF) {
        ChooseTileOption(tile);
      }
      break;
  }
}

/* The player's decision in the state now: the actions listed, the buttons offered. */
static void ListPlayerActions(void) {
  uint8_t i;
  listed = 1;
  View.actionCount = MjListActions(&Game, View.actions);
  View.slots = 0;
  for (i = 0; i < View.actionCount; i++) {
    const uint8_t slot = SlotOf(View.actions[i].type);
    if (slot != 0xFF && slot != SLOT_SKIP) View.slots |= (uint8_t)(1 << slot);
  }
  if (Game.phase == MJ_PHASE_TURN) {
    View.choice = CHOICE_DISCARD;
    View.cursor = (uint8_t)(Game.player[SEAT_PLAYER].hand_count - 1);
    if (DiscardAction(View.cursor) == 0xFF) MoveCursor(1);
  } else {
    /* The rules ask for a call only when there is more than skip. */
    View.slots |= 1 << SLOT_SKIP;
    View.choice = CHOICE_CALL;
    PLAY(VOICE_SIGNAL, PROMPT, 1);
  }
  MarkChanged(CHOICE_BANDS);
}

/* While the player chooses, the offered buttons' edges and the lit button glow. */
static void Glow(uint8_t frames) {
  if (View.choice == CHOICE_NONE) return;
  glowStep = (uint8_t)((glowStep + frames) % GLOW_STEPS);
  KovaSetColour(PALETTE_ENTRY(BANK_UI, PEN_BUTTON_EDGE), GlowCycle[glowStep]);
  KovaSetColour(PALETTE_ENTRY(BANK_CHOSEN, PEN_BUTTON), GlowCycle[glowStep]);
}

/* In riichi the drawn tile goes by itself unless a win or a kan is on offer. */
static void AutoDiscard(void) {
  if (View.choice != CHOICE_DISCARD || View.slots != 0 || !Game.player[SEAT_PLAYER].riichi ||
      decisionFrames < AUTO_DISCARD_FRAMES) {
    return;
  }
  Apply(&View.actions[DiscardAction(View.cursor)]);
}

/* ---- The attract mode's game ------------------------------------------------------------ */

static void DrawGameBands(uint8_t bands) {
  CallBank(BANK_TABLE_CODE, TABLE_DRAW, bands);
  if ((bands & BAND_CENTRE) && View.demo && View.announce == 0 && (demoBlink & BLINK_FRAMES)) {
    DrawTextCentred(DEMO_BANNER_Y,
                    Persistent.credits ? (MouseMode ? "DEMO PLAY - CLICK TO START"
                                                    : "DEMO PLAY - PRESS P TO START")
                                       : "DEMO PLAY - INSERT CREDIT: M + C",
                    Persistent.credits ? TEXT_YELLOW : TEXT_RED);
  }
}

/* A credit and Start, or C and B held, end the attract mode's game. */
static void WatchAttract(uint8_t frames) {
  const uint8_t before = demoBlink;
  demoBlink += frames;
  if ((demoBlink ^ before) & BLINK_FRAMES) MarkChanged(BAND_CENTRE);
  if (Input.serviceHeld >= SERVICE_HOLD_FRAMES) {
    Interrupted = PLAY_SERVICE;
  } else if (StartPressed()) {
    if (Persistent.credits) {
      Interrupted = PLAY_START;
    } else {
      PLAY(VOICE_SIGNAL, REFUSE, 0);
    }
  }
}

/* ---- The game --------------------------------------------------------------------------- */

uint8_t GameFrame(void) {
  const uint8_t credits = Persistent.credits;
  const uint8_t frames = PresentFrame(Think);
  FrameCommon();
  if (credits != Persistent.credits) MarkChanged(BAND_CENTRE);
  if (View.demo) WatchAttract(frames);
  return frames;
}

static void UpdateDiagnostic(void) {
  const MjPlayer* player = &Game.player[SEAT_PLAYER];
  Diagnostic.scores[0] = player->score;
  Diagnostic.scores[1] = Game.player[SEAT_CPU].score;
  Diagnostic.wallLeft = MjWallLeft(&Game);
  Diagnostic.round = (uint8_t)(Game.round_wind * 4 + Game.hand_number);
  Diagnostic.turn = Game.actor;
  Diagnostic.handTiles = player->hand_count;
  KovaCopyBytes(Diagnostic.hand, player->hand, sizeof Diagnostic.hand);
  Diagnostic.cursor = View.cursor;
  Diagnostic.discards = player->discard_count;
  Diagnostic.lastDiscard =
      player->discard_count ? player->discards[player->discard_count - 1] & MJ_DISCARD_KIND : 0xFF;
  Diagnostic.choice = View.choice;
  Diagnostic.slots = View.slots;
  Diagnostic.melds = player->meld_count;
}

/* One frame of a hand: a decision made or waited for, the announcement counted down. */
static void HandFrame(uint8_t frames) {
  const uint8_t actor = Game.actor;
  if (decisionFrames < 0xFF - frames) decisionFrames = (uint8_t)(decisionFrames + frames);
  if (View.announce) {
    if (View.announceFrames > frames) {
      View.announceFrames = (uint8_t)(View.announceFrames - frames);
      return;
    }
    View.announce = 0;
    MarkChanged(BAND_CENTRE);
  }
  if (Game.phase >= MJ_PHASE_HAND_END) return;
  if (IsCpu(actor)) {
    if (!thinking) {
      MjThinkStart(&think, &Game, CpuLevel(actor));
      thinking = 1;
      thinkStart = KovaFrameTicks;
    }
    if (think.done) {
      const uint8_t delay = View.demo ? DEMO_DELAY : CPU_DELAY;
      const uint8_t took = (uint8_t)(KovaFrameTicks - thinkStart);
      if (took > Diagnostic.thinkFrames) Diagnostic.thinkFrames = took;
      thinkStart = KovaFrameTicks; /* counted once */
      if (think.choice.type == MJ_ACTION_SKIP || decisionFrames >= delay) Apply(&think.choice);
    }
    return;
  }
  if (!listed) {
    ListPlayerActions();
    return;
  }
  PlayerInput();
  AutoDiscard();
  Glow(frames);
}

static void PlayHand(void) {
  uint8_t frames = 1;
  uint8_t endFrames = 0;
  View.choice = CHOICE_NONE;
  View.announce = 0;
  View.cursor = 0xFF;
  listed = 0;
  thinking = 0;
  decisionFrames = 0;
  Diagnostic.screen = View.demo ? SCREEN_DEMO : SCREEN_GAME;
  GatherFacts();
  SetScene(GFX_TABLE, DrawGameBands);
  PLAY(VOICE_TILE, DEAL, 1);
  for (;;) {
    HandFrame(frames);
    UpdateDiagnostic();
    if (Game.phase >= MJ_PHASE_HAND_END && View.announce == 0) {
      /* An exhaustive draw: the table stays a moment before the result. */
      if (Game.result.kind != MJ_END_DRAW || (endFrames += frames) >= DRAW_PAUSE_FRAMES) return;
    }
    frames = GameFrame();
    if (Interrupted) return;
  }
}

static uint32_t Seed(void) {
  uint32_t seed = seedMix;
  uint8_t i;
  for (i = 0; i < 4; i++)
    seed = (seed << 8) ^ (uint32_t)(KovaRandomByte() ^ KovaFrameTicks);
  seedMix = (uint16_t)(seedMix + 0x9E37);
  return seed;
}

uint8_t PlayGame(uint8_t demo) {
  ForgetPresses();
  KovaFillBytes(0, (uint8_t*)&View, sizeof View);
  View.demo = demo;
  Interrupted = 0;
  MjNewGame(&Game, Persistent.length == LENGTH_EAST_SOUTH && !demo, (uint8_t)(KovaRandomByte() & 1),
            Seed());
  Diagnostic.hands = 0;
  Diagnostic.cpuLevel = CpuLevel(SEAT_CPU);
  Diagnostic.southGame = Game.south_game;
  for (;;) {
    PlayHand();
    if (Interrupted) return Interrupted;
    CallBank(BANK_TABLE_CODE, TABLE_RESULT, 0);
    if (Interrupted) return Interrupted;
    Diagnostic.hands++;
    MjNextHand(&Game);
    if (Game.phase == MJ_PHASE_GAME_END) break;
  }
  GatherFacts();
  CallBank(BANK_TABLE_CODE, TABLE_END, 0);
  return Interrupted ? Interrupted : PLAY_END;
}

void RunGame(void) {
  KovaStopVoices(0x0F);
  Diagnostic.games++;
  PlayGame(0);
}
