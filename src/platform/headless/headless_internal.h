// Private to the headless host: what its files share beside the model. Tests and the rest of
// the system use headless.h.
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/headless/headless.h"
#include "platform/model/model.h"

// Guards the clock, the sound device's advance and the capture; also the model's sound
// buffers while they are created or released (HostLockSound).
extern std::mutex ClockMutex;
// Sound follows the clock: called with the clock's lock held, for `milliseconds` more.
void AdvanceSound(uint32_t milliseconds);

// Signalled (with the model queue's mutex) when a message is posted or a machine thread
// ends, for GetMessage's wait.
extern std::condition_variable QueueChanged;

// Every file's part of HeadlessReset.
void ResetWindows();
void ResetDisplay();
void ResetInput();
void ResetSound();

// Each file's part of HeadlessGetRunState and HeadlessSetRunState; sound's with the clock's
// lock held.
void GetSoundRunState(HeadlessRunState* state);
void SetSoundRunState(const HeadlessRunState& state);
void GetInputRunState(HeadlessRunState* state);
void SetInputRunState(const HeadlessRunState& state);
