// Make Batch command's cost a line, natively: the batch writer on 10,000 windows with titles of 40 and of
// 255 bytes, against copying the same bytes into lines between plain quotes (what any writer must do).
// Seven repeats, the two in turn first, each printed as the median with the lowest and highest value.
// Run by scripts/bench-batch.sh; nothing is asserted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "items/batch_file.h"

namespace {

using Clock = std::chrono::steady_clock;

// Titles of ordinary words, now and then a character that cmd.exe or the run-time treats specially.
std::vector<zarvik::WindowRecord> Records(std::size_t count, std::size_t titleBytes) {
  static constexpr char plain[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJ0123456789 -.,";
  static constexpr char special[] = "\"&|<>()^%\\!";
  std::mt19937 random(static_cast<unsigned>(titleBytes));
  std::vector<zarvik::WindowRecord> records;
  for (std::size_t i = 0; i < count; ++i) {
    std::string title;
    while (title.size() < titleBytes) {
      title += random() % 40 == 0 ? special[random() % (sizeof special - 1)] : plain[random() % (sizeof plain - 1)];
    }
    const std::string className = "Window" + std::to_string(i % 97);
    records.push_back({{std::u16string(title.begin(), title.end()), title},
                       {std::u16string(className.begin(), className.end()), className},
                       "00000000"});
  }
  return records;
}

std::size_t CopyBytes(const std::vector<zarvik::WindowRecord>& records) {
  std::string contents;
  for (const zarvik::WindowRecord& record : records) {
    contents += "Drusk \"";
    contents += *record.className.Ansi();
    contents += "\" \"";
    contents += *record.title.Ansi();
    contents += "\"\r\n";
  }
  return contents.size();
}

template <typename F>
double MicrosecondsEach(F&& run, std::size_t lines, std::size_t& sink) {
  const auto start = Clock::now();
  sink += run();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / static_cast<double>(lines);
}

struct Spread {
  double median, lowest, highest;
};
Spread Of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front(), values.back()};
}

}  // namespace

int main() {
  const zarvik::BatchEncoding encoding{zarvik::CodePage(932), zarvik::CodePage(932), {}};
  constexpr std::size_t count = 10000;
  constexpr int repeats = 7;
  std::size_t sink = 0;
  for (std::size_t titleBytes : {40, 255}) {
    const std::vector<zarvik::WindowRecord> records = Records(count, titleBytes);
    std::vector<double> writer, copy;
    for (int repeat = 0; repeat < repeats; ++repeat) {
      const auto runWriter = [&] {
        return MicrosecondsEach([&] { return zarvik::MakeBatchFile(records, encoding).contents.size(); }, count, sink);
      };
      const auto runCopy = [&] { return MicrosecondsEach([&] { return CopyBytes(records); }, count, sink); };
      if (repeat % 2 == 0) {
        writer.push_back(runWriter());
        copy.push_back(runCopy());
      } else {
        copy.push_back(runCopy());
        writer.push_back(runWriter());
      }
    }
    const Spread w = Of(writer), c = Of(copy);
    std::printf("%zu windows, titles of %zu bytes, %d repeats: median [lowest .. highest]\n", count, titleBytes,
                repeats);
    std::printf("  Make Batch command     %8.3f us a line [%.3f .. %.3f]  (target <= 5 us)%s\n", w.median, w.lowest,
                w.highest, w.median <= 5 ? "" : "  MISSED");
    std::printf("  copying the bytes      %8.3f us a line [%.3f .. %.3f]\n", c.median, c.lowest, c.highest);
    std::printf("  10,000 lines: %.1f ms against %.2f ms\n", w.median * count / 1000, c.median * count / 1000);
  }
  return sink == 0;
}
