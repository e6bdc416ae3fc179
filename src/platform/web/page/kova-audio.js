// The audio graph's source: the stream's samples in the order the page hands them over
// (queued, at most a quarter of a second), with the effect sample mixed in; it reports how
// much of what it played was not silence, of each and in all, for the page's tests.
"use strict";

class KovaOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.queued = 0;
    this.head = 0;  // position in queue[0]
    this.streamStep = 1;
    this.effect = null;
    this.effectPosition = 0;
    this.effectStep = 1;
    this.effectGain = 1;
    this.stats = {
      blocks: 0, nonSilentSamples: 0, peak: 0, streamNonSilent: 0, effectNonSilent: 0,
    };
    this.port.onmessage = (event) => this.receive(event.data);
  }

  receive(message) {
    if (message.stream) {
      this.streamStep = message.rate / sampleRate;
      this.queue.push(message.stream);
      this.queued += message.stream.length;
      while (this.queued > message.rate / 4 && this.queue.length > 1) {
        this.queued -= this.queue[0].length - this.head;
        this.queue.shift();
        this.head = 0;
      }
    } else if (message.effect) {
      this.effect = message.effect;
      this.effectPosition = 0;
      this.effectStep = message.rate / sampleRate;
      this.effectGain = message.gain;
    } else if (message.effectStop) {
      this.effect = null;
    }
  }

  nextStreamSample() {
    while (this.queue.length > 0 && this.head >= this.queue[0].length) {
      this.head -= this.queue[0].length;
      this.queue.shift();
    }
    if (this.queue.length === 0) return 0;
    const sample = this.queue[0][Math.floor(this.head)];
    const before = Math.floor(this.head);
    this.head += this.streamStep;
    this.queued -= Math.floor(this.head) - before;
    return sample;
  }

  process(inputs, outputs) {
    const output = outputs[0][0];
    for (let i = 0; i < output.length; i++) {
      let sample = this.nextStreamSample();
      if (sample !== 0) this.stats.streamNonSilent++;
      if (this.effect !== null) {
        const effect = this.effect[Math.floor(this.effectPosition)] * this.effectGain;
        if (effect !== 0) this.stats.effectNonSilent++;
        sample += effect;
        this.effectPosition += this.effectStep;
        if (this.effectPosition >= this.effect.length) this.effect = null;
      }
      sample = Math.max(-1, Math.min(1, sample));
      output[i] = sample;
      if (sample !== 0) this.stats.nonSilentSamples++;
      this.stats.peak = Math.max(this.stats.peak, Math.abs(sample));
    }
    if (++this.stats.blocks % 32 === 0) this.port.postMessage(this.stats);
    return true;
  }
}

registerProcessor("kova-output", KovaOutput);
