// Sound on DirectSound: the default device at the priority level, the primary buffer's
// format, and secondary buffers played, locked and polled by the system.
#include "platform/win32/win32_host.h"

HandleTable<PlatformSound, 4> Sounds;
HandleTable<PlatformSoundBuffer, 16> SoundBuffers;

namespace {

SoundBufferHandle NewBuffer(SoundHandle sound, const DSBUFFERDESC& description) {
  if (!Sounds.Holds(sound)) return nullptr;
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(sound->sound->CreateSoundBuffer(&description, &buffer, nullptr))) return nullptr;
  SoundBufferHandle handle = HoldObject(SoundBuffers, buffer, &PlatformSoundBuffer::buffer);
  if (handle != nullptr) handle->bytes = description.dwBufferBytes;
  return handle;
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
  return HoldObject(Sounds, sound, &PlatformSound::sound);
}

bool SetPriorityLevel(SoundHandle sound, WindowHandle window) {
  return Sounds.Holds(sound) &&
         SUCCEEDED(sound->sound->SetCooperativeLevel(Hwnd(window), DSSCL_PRIORITY));
}

SoundBufferHandle CreatePrimaryBuffer(SoundHandle sound) {
  DSBUFFERDESC description{};
  description.dwSize = sizeof(description);
  description.dwFlags = DSBCAPS_PRIMARYBUFFER;
  return NewBuffer(sound, description);
}

bool SetBufferFormat(SoundBufferHandle primary, const WaveFormat& format) {
  const WAVEFORMATEX winFormat = WinFormat(format);
  return SoundBuffers.Holds(primary) && SUCCEEDED(primary->buffer->SetFormat(&winFormat));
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

// Over the end with nowhere to put the second region is refused, the lock given back.
bool LockBuffer(SoundBufferHandle buffer, uint32_t offset, uint32_t bytes, void** first,
                uint32_t* firstBytes, void** second, uint32_t* secondBytes) {
  if (!SoundBuffers.Holds(buffer) || first == nullptr || firstBytes == nullptr) return false;
  void* firstRegion = nullptr;
  void* secondRegion = nullptr;
  DWORD firstCount = 0;
  DWORD secondCount = 0;
  if (FAILED(buffer->buffer->Lock(offset, bytes, &firstRegion, &firstCount, &secondRegion,
                                  &secondCount, 0))) {
    return false;
  }
  if (secondCount > 0 && (second == nullptr || secondBytes == nullptr)) {
    buffer->buffer->Unlock(firstRegion, 0, secondRegion, 0);
    return false;
  }
  *first = firstRegion;
  *firstBytes = firstCount;
  if (second != nullptr) *second = secondRegion;
  if (secondBytes != nullptr) *secondBytes = secondCount;
  return true;
}

bool UnlockBuffer(SoundBufferHandle buffer, void* first, uint32_t firstBytes, void* second,
                  uint32_t secondBytes) {
  return SoundBuffers.Holds(buffer) &&
         SUCCEEDED(buffer->buffer->Unlock(first, firstBytes, second, secondBytes));
}

bool PlayBuffer(SoundBufferHandle buffer, bool looping) {
  return SoundBuffers.Holds(buffer) &&
         SUCCEEDED(buffer->buffer->Play(0, 0, looping ? DSBPLAY_LOOPING : 0));
}

bool StopBuffer(SoundBufferHandle buffer) {
  return SoundBuffers.Holds(buffer) && SUCCEEDED(buffer->buffer->Stop());
}

// A position outside the buffer is refused here: not every DirectSound refuses it itself.
bool SetBufferPosition(SoundBufferHandle buffer, uint32_t offset) {
  return SoundBuffers.Holds(buffer) && offset < buffer->bytes &&
         SUCCEEDED(buffer->buffer->SetCurrentPosition(offset));
}

bool GetPlayCursor(SoundBufferHandle buffer, uint32_t* playCursor) {
  if (!SoundBuffers.Holds(buffer) || playCursor == nullptr) return false;
  DWORD play = 0;
  const HRESULT result = buffer->buffer->GetCurrentPosition(&play, nullptr);
  *playCursor = play;
  return SUCCEEDED(result);
}

bool IsBufferPlaying(SoundBufferHandle buffer, bool* playing) {
  if (!SoundBuffers.Holds(buffer) || playing == nullptr) return false;
  DWORD status = 0;
  const HRESULT result = buffer->buffer->GetStatus(&status);
  *playing = (status & DSBSTATUS_PLAYING) != 0;
  return SUCCEEDED(result);
}

bool SetBufferVolume(SoundBufferHandle buffer, int32_t hundredthsOfDecibel) {
  return SoundBuffers.Holds(buffer) && SUCCEEDED(buffer->buffer->SetVolume(hundredthsOfDecibel));
}

void ReleaseSoundBuffer(SoundBufferHandle buffer) {
  if (!SoundBuffers.Holds(buffer)) return;
  buffer->buffer->Release();
  SoundBuffers.Remove(buffer);
}

void ReleaseSound(SoundHandle sound) {
  if (!Sounds.Holds(sound)) return;
  sound->sound->Release();
  Sounds.Remove(sound);
}
