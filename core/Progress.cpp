/*
 * Rounds values for the progress bar and holds the process-wide reporter: the registered window
 * when there is one, else a silent reporter that only remembers its position.
 */
#include "Progress.h"

#include <cmath>

namespace zv {

long long RoundHalfEven(double x) {
  const double lower = std::floor(x);
  const double diff = x - lower;
  long long r = static_cast<long long>(lower);
  // Examples: 2.5 gives 2 and 3.5 gives 4; -2.5 floors to -3 with diff 0.5, and -3 is odd, so it
  // gives -2.
  if (diff > 0.5 || (diff == 0.5 && (r % 2 != 0))) ++r;
  return r;
}

int ProgressPercent(int done, int total) {
  // Example: 5 of 9 gives 5 / 10 * 100 = 50; 99 of 99 gives 99.
  return static_cast<int>(RoundHalfEven(static_cast<double>(done) / (static_cast<double>(total) + 1.0) * 100.0));
}

namespace {

class SilentProgress : public Progress {
 public:
  void begin(const QString &, int) override { pos_ = 0; }
  void setPosition(int percent) override { pos_ = percent; }
  int position() const override { return pos_; }
  void end() override {}

 private:
  int pos_ = 0;
};

Progress *programWindow = nullptr;

}  // namespace

Progress &ProgramProgress() {
  static SilentProgress silent;
  return programWindow ? *programWindow : silent;
}

void SetProgramProgress(Progress *window) { programWindow = window; }

}  // namespace zv
