#pragma once

#include "app/module1.h"
#include "monitoring/monitoring.h"
#include "pixelsets/pixel_set.h"
#include "ui/form.h"
#include "ui/task.h"
#include "ui/waits.h"
#include "windows/form2_controls.h"

namespace monitoring {

// One run of a monitoring handler, in its window's opening (ui::Opening). Its waits let every
// event run, a close of the window or a click on the start button among them; they are the
// waits of a task (ui/task.h), so the watch is suspended at them and never held by a box some
// other handler opens meanwhile. After each wait the handler goes on only while the window it
// started in is still open and, for a round that lasts until the watch changes, while nobody
// started or stopped monitoring since the round began.
class Monitoring::Round {
public:
    enum class Until {
        // A capture or comparison that was started finishes, stopped or not.
        WindowCloses,
        // The alarm step's actions belong to the watch they were taken for.
        WatchChanges,
    };

    explicit Round(Monitoring& monitoring, Until until = Until::WindowCloses)
        : monitoring_(monitoring), opening_(monitoring.f_), until_(until),
          starts_(monitoring.starts_), stopped_(monitoring.monitorStopped) {}

    bool alive() const { return opening_.alive(); }
    // The watch is as it was when the round began: not started or stopped since.
    bool sameWatch() const {
        return alive() && monitoring_.starts_ == starts_ && monitoring_.monitorStopped == stopped_;
    }
    // Whether the round goes on after a wait.
    bool goesOn() const { return until_ == Until::WindowCloses ? alive() : sameWatch(); }

    ui::Task<bool> pauseSeconds(int seconds) const {
        for (int i = 0; i < seconds; ++i)
            if (!co_await pauseSecond())
                co_return false;
        co_return true;
    }
    // After the wait, goesOn() decides.
    ui::Task<bool> pauseSecond() const {
        co_await ui::pumped(ui::kSecondWait);
        co_return goesOn();
    }
    pixelsets::Pacing pacing() const {
        return pixelsets::Pacing::shortWaits([this] { return goesOn(); });
    }

private:
    Monitoring& monitoring_;
    ui::Opening opening_;
    Until until_;
    uint64_t starts_;
    bool stopped_;
};

// Colours of the start button and the status box (&HBBGGRR).
constexpr int kGreen = 65280;
constexpr int kYellow = 65535;
constexpr int kRed = 255;

} // namespace monitoring
