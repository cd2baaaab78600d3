#include "platform/timer_win.h"

namespace kyrc {

namespace {

constexpr UINT_PTR kTimerId = 1;

}  // namespace

TTimer::TTimer(TComponent* owner)
    : TComponent(owner),
      window_([this](UINT msg, WPARAM wparam, LPARAM, LRESULT& result) {
          if (msg != WM_TIMER || wparam != kTimerId) return false;
          if (OnTimer) OnTimer(*this);
          result = 0;
          return true;
      }),
      system_(window_),
      rule_(system_) {
    rule_.Apply();
}

TTimer::~TTimer() { rule_.Shutdown(); }

void TTimer::Win32Timer::Start(unsigned ms) {
    // SetTimer on a running timer replaces it and starts a new countdown.
    SetTimer(window_.Handle(), kTimerId, ms, nullptr);
}

void TTimer::Win32Timer::Stop() { KillTimer(window_.Handle(), kTimerId); }

}  // namespace kyrc
