#include "battle/HealthBar.h"

#include <algorithm>
#include <cmath>

namespace zorvan {

HealthBar::HealthBar(Clock& clock, Variant variant, double width)
    : variant_(variant),
      width_(width),
      plus_(clock, kAnimationIntervalMs, [this] { tickPlus(); }),
      minus_(clock, kAnimationIntervalMs, [this] { tickMinus(); }) {
    updateBar();
}

void HealthBar::load(int max, int min, int value) {
    plus_.setEnabled(false);
    minus_.setEnabled(false);
    max_ = min_ = value_ = target_ = 0;
    redMode_ = false;
    setMax(max);
    setMin(min);
    setValue(value);
}

int HealthBar::step(int target) {
    return target >= 20 ? static_cast<int>(std::lround(target / 20.0)) : 1;
}

// Halves go to the even neighbour (the default rounding mode).
int HealthBar::roundedPercent(int v, int max) {
    return static_cast<int>(std::nearbyint(static_cast<double>(v) / max * 100));
}

void HealthBar::setValue(int v) {
    v = std::clamp(v, min_, max_);
    const int now = roundedPercent(value_, max_);
    const int next = roundedPercent(v, max_);
    if (next == now) {
        // Too small a change to animate. A running animation is ended here too: left running it
        // would carry the bar on to a target that is no longer the value.
        plus_.setEnabled(false);
        minus_.setEnabled(false);
        target_ = v;
        value_ = v;
        updateBar();
        return;
    }
    target_ = v;
    startAnimation(next > now);
}

void HealthBar::startAnimation(bool up) {
    // The fill takes the variant's fill picture; the red variant also turns its caps red.
    if (variant_ == Variant::Red) {
        leftCap_ = LeftCap::RedProgLeft;
        rightCap_ = RightCap::RedProgRight;
        redMode_ = true;
    }
    if (up) {
        plus_.setEnabled(true);
        minus_.setEnabled(false);
    } else {
        minus_.setEnabled(true);
        plus_.setEnabled(false);
    }
}

void HealthBar::tickPlus() {
    if (value_ < target_) {
        value_ += step(target_);
    } else {
        plus_.setEnabled(false);
        value_ = target_;
    }
    updateBar();
}

void HealthBar::tickMinus() {
    if (value_ > target_) {
        value_ -= step(target_);
    } else {
        minus_.setEnabled(false);
        value_ = target_;
    }
    updateBar();
}

void HealthBar::setMax(int m) {
    if (m <= 0) m = 1;
    if (m <= min_) m = min_ + 1;
    max_ = m;
    // An animation heading above the new Max is turned back as well as a Value above it.
    if (value_ > max_ || (animating() && target_ > max_)) setValue(max_);
    updateBar();
}

void HealthBar::setMin(int m) {
    if (m >= max_) m = max_ - 1;
    if (m < 0) m = 0;
    min_ = m;
    if (value_ < min_ || (animating() && target_ < min_)) setValue(min_);
    updateBar();
}

void HealthBar::setWidth(double width) {
    width_ = std::max(0.0, width);
    updateBar();
}

void HealthBar::updateBar() {
    if (max_ <= 0) return;  // only while a blank control is being loaded
    const double percent = 100.0 * value_ / max_;
    const double w = std::nearbyint(width_ * percent / 100);
    if (value_ == 0) {
        fillWidth_ = kEmptyFillWidth;
        rightCap_ = RightCap::RightOff;
        leftCap_ = LeftCap::LeftOff;
    }
    if (value_ >= 1) {
        leftCap_ = redMode_ ? LeftCap::RedProgLeft : LeftCap::LeftOn;
        fillWidth_ = std::clamp(w, 0.0, width_);
    }
    if (value_ == max_) {
        rightCap_ = RightCap::RedProgRight;
    } else if (value_ < max_) {
        rightCap_ = RightCap::RightOff;
    }
}

bool HealthBar::sensorCatches(double x, double y) const {
    return x >= 0 && y >= 0 && x < std::min(kSensorWidth, width_) && y < std::min(kSensorHeight, kHeight);
}

}  // namespace zorvan
