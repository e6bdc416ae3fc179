// Sound of the headless host: a device that mixes the model's buffers as the virtual clock
// advances, into the capture of what a listener would hear; and the WAV writer.
#include "base/little_endian.h"
#include "platform/headless/headless_internal.h"

namespace {

constexpr size_t kCaptureLimit = 600 * size_t{kDeviceRate};  // 10 minutes
constexpr uint64_t kLargestWavData = 0xFFFFFFFFu - 36;       // what the RIFF sizes can say
constexpr size_t kWavChunk = 1024;

bool DevicePresent = true;
uint64_t SoundMilliseconds = 0;  // the clock's advances since the reset
std::vector<int16_t> Capture;
HeadlessCaptureSink CaptureSink;  // set: the capture goes there instead of into Capture
std::vector<int32_t> MixScratch;
std::vector<int16_t> SinkScratch;

// Samples played in the first `milliseconds` since the reset: the difference of two of these
// is exact over any stretch of time, with no drift.
uint64_t SamplesBy(uint64_t milliseconds) {
  return milliseconds * kDeviceRate / 1000;
}

void WriteWavHeader(std::FILE* file, uint32_t dataBytes) {
  std::array<uint8_t, 44> header{};
  std::copy_n("RIFF", 4, header.begin());
  StoreLittleEndian<uint32_t>(&header[4], 36 + dataBytes);
  std::copy_n("WAVEfmt ", 8, header.begin() + 8);
  StoreLittleEndian<uint32_t>(&header[16], 16);  // format chunk size
  StoreLittleEndian(&header[20], kDeviceFormat.formatTag);
  StoreLittleEndian(&header[22], kDeviceFormat.channels);
  StoreLittleEndian(&header[24], kDeviceFormat.samplesPerSecond);
  StoreLittleEndian(&header[28], kDeviceFormat.bytesPerSecond);
  StoreLittleEndian(&header[32], kDeviceFormat.blockAlign);
  StoreLittleEndian(&header[34], kDeviceFormat.bitsPerSample);
  std::copy_n("data", 4, header.begin() + 36);
  StoreLittleEndian(&header[40], dataBytes);
  std::fwrite(header.data(), 1, header.size(), file);
}

HeadlessSoundInfo InfoOf(const SoundState& state, bool exists) {
  HeadlessSoundInfo info;
  info.exists = exists;
  info.priorityLevelSet = state.priorityLevelSet;
  info.priorityWindow = state.priorityWindow;
  info.primaryFormatSet = state.primaryFormatSet;
  if (state.primaryFormatSet) info.primaryFormat = kDeviceFormat;
  return info;
}

}  // namespace

void AdvanceSound(uint32_t milliseconds) {
  const uint64_t before = SoundMilliseconds;
  SoundMilliseconds += milliseconds;
  const uint64_t samples = SamplesBy(SoundMilliseconds) - SamplesBy(before);
  const uint64_t room = CaptureSink ? samples : kCaptureLimit - Capture.size();
  const auto heard = static_cast<uint32_t>(std::min(samples, room));
  MixScratch.assign(heard, 0);
  for (PlatformSound& sound : Model.sounds.records) {
    if (!Model.sounds.Holds(&sound)) continue;
    MixSoundBuffers(&sound, MixScratch.data(), heard);
    MixSoundBuffers(&sound, nullptr, static_cast<uint32_t>(samples - heard));  // beyond reach
  }
  std::vector<int16_t>& out = CaptureSink ? SinkScratch : Capture;
  const size_t at = CaptureSink ? 0 : Capture.size();
  out.resize(at + heard);
  ClipMix(MixScratch.data(), out.data() + at, heard);
  if (CaptureSink && heard > 0) CaptureSink(SinkScratch.data(), heard);
}

void GetSoundRunState(HeadlessRunState* state) {
  state->soundMilliseconds = SoundMilliseconds;
}

void SetSoundRunState(const HeadlessRunState& state) {
  SoundMilliseconds = state.soundMilliseconds;
}

void ResetSound() {
  std::lock_guard lock(ClockMutex);
  DevicePresent = true;
  SoundMilliseconds = 0;
  Capture.clear();
  Capture.shrink_to_fit();
  CaptureSink = nullptr;
}

bool HostOpenSound(SoundHandle) {
  std::lock_guard lock(ClockMutex);
  return DevicePresent;
}

void HostCloseSound(SoundHandle) {}

void HostLockSound(SoundHandle, bool locked) {
  if (locked) {
    ClockMutex.lock();
  } else {
    ClockMutex.unlock();
  }
}

// ---------------------------------------------------------------------------------------
// Control and capture.

void HeadlessSetSoundDevicePresent(bool present) {
  std::lock_guard lock(ClockMutex);
  DevicePresent = present;
}

HeadlessSoundInfo HeadlessSound() {
  std::lock_guard lock(ClockMutex);
  PlatformSound* latest = nullptr;
  for (PlatformSound& sound : Model.sounds.records) {
    if (Model.sounds.Holds(&sound)) latest = &sound;
  }
  if (latest == nullptr) return InfoOf(Model.releasedSound, false);
  HeadlessSoundInfo info = InfoOf(latest->state, true);
  for (PlatformSoundBuffer& buffer : Model.soundBuffers.records) {
    if (Model.soundBuffers.Holds(&buffer) && buffer.sound.load() == latest && !buffer.primary) {
      info.secondaryBuffers.push_back(&buffer);
    }
  }
  return info;
}

HeadlessSoundBufferInfo HeadlessSoundBuffer(SoundBufferHandle buffer) {
  std::lock_guard lock(ClockMutex);
  HeadlessSoundBufferInfo info;
  if (!Model.soundBuffers.Holds(buffer)) return info;
  info.exists = true;
  info.primary = buffer->primary;
  info.bytes = buffer->bytes;
  info.format = kDeviceFormat;
  info.playing = buffer->playing.load();
  info.looping = buffer->looping.load();
  info.position = buffer->playCursor.load();
  info.volume = buffer->volume.load();
  info.playCalls = buffer->playCalls;
  info.stopCalls = buffer->stopCalls;
  info.content.assign(buffer->data.get(), buffer->data.get() + buffer->bytes);
  return info;
}

void HeadlessSetCaptureSink(HeadlessCaptureSink sink) {
  std::lock_guard lock(ClockMutex);
  CaptureSink = std::move(sink);
}

bool HeadlessGetBufferState(SoundBufferHandle buffer, HeadlessBufferState* state) {
  std::lock_guard lock(ClockMutex);
  if (!Model.soundBuffers.Holds(buffer) || buffer->primary) return false;
  state->playing = buffer->playing.load();
  state->looping = buffer->looping.load();
  state->position = buffer->playCursor.load();
  state->volume = buffer->volume.load();
  state->data.assign(buffer->data.get(), buffer->data.get() + buffer->bytes);
  return true;
}

bool HeadlessSetBufferState(SoundBufferHandle buffer, const HeadlessBufferState& state) {
  std::lock_guard lock(ClockMutex);
  if (!Model.soundBuffers.Holds(buffer) || buffer->primary) return false;
  if (state.data.size() != buffer->bytes || state.position >= buffer->bytes ||
      state.position % kDeviceFormat.blockAlign != 0) {
    return false;
  }
  if (state.volume < kSilentVolume || state.volume > 0) return false;
  // A buffer whose device is gone stays silent.
  buffer->playing.store(state.playing && buffer->sound.load() != nullptr);
  buffer->looping.store(state.looping);
  buffer->playCursor.store(state.position);
  std::copy(state.data.begin(), state.data.end(), buffer->data.get());
  StoreBufferVolume(buffer, state.volume);
  return true;
}

std::vector<int16_t> HeadlessCapturedSamples() {
  std::lock_guard lock(ClockMutex);
  return Capture;
}

bool HeadlessSaveWav(const std::string& path) {
  const std::vector<int16_t> samples = HeadlessCapturedSamples();
  WavWriter wav;
  if (!OpenWavFile(&wav, path)) return false;
  AppendWavSamples(&wav, samples.data(), samples.size());
  return CloseWavFile(&wav);
}

// ---------------------------------------------------------------------------------------
// WAV files.

bool OpenWavFile(WavWriter* wav, const std::string& path) {
  *wav = {};
  wav->file = std::fopen(path.c_str(), "wb");
  if (wav->file == nullptr) {
    wav->failed = true;
    return false;
  }
  WriteWavHeader(wav->file, 0);
  return true;
}

void AppendWavSamples(WavWriter* wav, const int16_t* samples, size_t count) {
  if (wav->file == nullptr || wav->failed) return;
  if (wav->dataBytes + 2 * uint64_t{count} > kLargestWavData) {
    wav->failed = true;
    return;
  }
  std::array<uint8_t, 2 * kWavChunk> bytes;
  for (size_t done = 0; done < count;) {
    const size_t chunk = std::min(count - done, kWavChunk);
    for (size_t i = 0; i < chunk; ++i)
      StoreLittleEndian(&bytes[2 * i], samples[done + i]);
    if (std::fwrite(bytes.data(), 2, chunk, wav->file) != chunk) wav->failed = true;
    done += chunk;
  }
  wav->dataBytes += 2 * uint64_t{count};
}

bool CloseWavFile(WavWriter* wav) {
  if (wav->file == nullptr) return false;
  bool written = !wav->failed && std::fseek(wav->file, 0, SEEK_SET) == 0;
  if (written) WriteWavHeader(wav->file, static_cast<uint32_t>(wav->dataBytes));
  written = written && std::ferror(wav->file) == 0;
  written = std::fclose(wav->file) == 0 && written;
  wav->file = nullptr;
  return written;
}
