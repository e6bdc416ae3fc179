// Sound on DirectSound: the default device at the priority level, the primary buffer's
// format, and secondary buffers played, locked and polled by the system.
#include "platform/win32/win32_host.h"

namespace {

IDirectSound* DirectSoundOf(SoundHandle sound) {
  return reinterpret_cast<IDirectSound*>(sound);
}

IDirectSoundBuffer* BufferOf(SoundBufferHandle buffer) {
  return reinterpret_cast<IDirectSoundBuffer*>(buffer);
}

SoundBufferHandle NewBuffer(SoundHandle sound, const DSBUFFERDESC& description) {
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(DirectSoundOf(sound)->CreateSoundBuffer(&description, &buffer, nullptr))) {
    return nullptr;
  }
  return reinterpret_cast<SoundBufferHandle>(buffer);
}

WAVEFORMATEX WinFormat(const WaveFormat& format) {
  WAVEFORMATEX winFormat{};
  winFormat.wFormatTag = format.formatTag;
  winFormat.nChannels = format.channels;
  winFormat.nSamplesPerSec = format.samplesPerSecond;
  winFormat.nAvgBytesPerSec = format.bytesPerSecond;
  winFormat.nBlockAlign = format.blockAlign;
  winFormat.wBitsPerSample = format.bitsPerSample;
  winFormat.cbSize = format.extraSize;
  return winFormat;
}

}  // namespace

SoundHandle CreateSound() {
  IDirectSound* sound = nullptr;
  if (FAILED(DirectSoundCreate(nullptr, &sound, nullptr))) return nullptr;
  return reinterpret_cast<SoundHandle>(sound);
}

bool SetPriorityLevel(SoundHandle sound, WindowHandle window) {
  return SUCCEEDED(DirectSoundOf(sound)->SetCooperativeLevel(Hwnd(window), DSSCL_PRIORITY));
}

SoundBufferHandle CreatePrimaryBuffer(SoundHandle sound) {
  DSBUFFERDESC description{};
  description.dwSize = sizeof(description);
  description.dwFlags = DSBCAPS_PRIMARYBUFFER;
  return NewBuffer(sound, description);
}

bool SetBufferFormat(SoundBufferHandle primary, const WaveFormat& format) {
  const WAVEFORMATEX winFormat = WinFormat(format);
  return SUCCEEDED(BufferOf(primary)->SetFormat(&winFormat));
}

SoundBufferHandle CreateSecondaryBuffer(SoundHandle sound, uint32_t bytes,
                                        const WaveFormat& format) {
  WAVEFORMATEX winFormat = WinFormat(format);
  DSBUFFERDESC description{};
  description.dwSize = sizeof(description);
  description.dwFlags =
      DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2;
  description.dwBufferBytes = bytes;
  description.lpwfxFormat = &winFormat;
  return NewBuffer(sound, description);
}

bool LockBuffer(SoundBufferHandle buffer, uint32_t offset, uint32_t bytes, void** first,
                uint32_t* firstBytes, void** second, uint32_t* secondBytes) {
  DWORD firstCount = 0;
  DWORD secondCount = 0;
  *first = nullptr;
  *second = nullptr;
  const HRESULT result =
      BufferOf(buffer)->Lock(offset, bytes, first, &firstCount, second, &secondCount, 0);
  *firstBytes = firstCount;
  *secondBytes = secondCount;
  return SUCCEEDED(result);
}

bool UnlockBuffer(SoundBufferHandle buffer, void* first, uint32_t firstBytes, void* second,
                  uint32_t secondBytes) {
  return SUCCEEDED(BufferOf(buffer)->Unlock(first, firstBytes, second, secondBytes));
}

bool PlayBuffer(SoundBufferHandle buffer, bool looping) {
  return SUCCEEDED(BufferOf(buffer)->Play(0, 0, looping ? DSBPLAY_LOOPING : 0));
}

bool StopBuffer(SoundBufferHandle buffer) {
  return SUCCEEDED(BufferOf(buffer)->Stop());
}

bool SetBufferPosition(SoundBufferHandle buffer, uint32_t offset) {
  return SUCCEEDED(BufferOf(buffer)->SetCurrentPosition(offset));
}

bool GetPlayCursor(SoundBufferHandle buffer, uint32_t* playCursor) {
  DWORD play = 0;
  const HRESULT result = BufferOf(buffer)->GetCurrentPosition(&play, nullptr);
  *playCursor = play;
  return SUCCEEDED(result);
}

bool IsBufferPlaying(SoundBufferHandle buffer, bool* playing) {
  DWORD status = 0;
  const HRESULT result = BufferOf(buffer)->GetStatus(&status);
  *playing = (status & DSBSTATUS_PLAYING) != 0;
  return SUCCEEDED(result);
}

bool SetBufferVolume(SoundBufferHandle buffer, int32_t hundredthsOfDecibel) {
  return SUCCEEDED(BufferOf(buffer)->SetVolume(hundredthsOfDecibel));
}

void ReleaseSoundBuffer(SoundBufferHandle buffer) {
  BufferOf(buffer)->Release();
}

void ReleaseSound(SoundHandle sound) {
  DirectSoundOf(sound)->Release();
}
