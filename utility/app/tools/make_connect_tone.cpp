// Writes "ConnectToInternet.WAV", the utility's connected sound: a short rising two-note
// chime made for this project (16-bit mono PCM at 22050 Hz, about 0.4 s).
//   make_connect_tone OUTPUT.WAV
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 22050;

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(v & 0xFF);
  out.push_back(v >> 8);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// One note with a soft attack and an exponential fade, a quiet octave above for brightness.
void Note(std::vector<int16_t>& samples, double hz, double seconds) {
  const int n = (int)(seconds * kRate);
  for (int i = 0; i < n; ++i) {
    double t = (double)i / kRate;
    double envelope = std::min(1.0, t / 0.006) * std::exp(-t * 7.0);
    double v = std::sin(2 * M_PI * hz * t) + 0.25 * std::sin(4 * M_PI * hz * t);
    samples.push_back((int16_t)(v * envelope * 0.45 * 32767 / 1.25));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: make_connect_tone OUTPUT.WAV\n");
    return 2;
  }
  std::vector<int16_t> samples;
  Note(samples, 1318.5, 0.13);  // E6
  Note(samples, 1760.0, 0.28);  // A6
  std::vector<uint8_t> wav;
  const uint32_t dataBytes = (uint32_t)(samples.size() * 2);
  PutTag(wav, "RIFF");
  Put32(wav, 36 + dataBytes);
  PutTag(wav, "WAVE");
  PutTag(wav, "fmt ");
  Put32(wav, 16);
  Put16(wav, 1);  // PCM
  Put16(wav, 1);  // mono
  Put32(wav, kRate);
  Put32(wav, kRate * 2);
  Put16(wav, 2);
  Put16(wav, 16);
  PutTag(wav, "data");
  Put32(wav, dataBytes);
  for (int16_t s : samples) Put16(wav, (uint16_t)s);
  FILE* f = fopen(argv[1], "wb");
  if (!f || fwrite(wav.data(), 1, wav.size(), f) != wav.size() || fclose(f) != 0) {
    perror(argv[1]);
    return 1;
  }
  return 0;
}
