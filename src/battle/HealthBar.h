#pragma once
#include "shared/Clock.h"

namespace zorvan {

// The health bar (VistaProgGreen for the own health, VistaProgRed for the enemy's): a model of
// the control, painted by the view. A change of Value is shown by stepping towards the new value
// on the clock, one step per quantum, instead of jumping; changes under about half a percent of
// Max are shown at once.
//
// Geometry in twips: the control is `width()` wide and kHeight high; the background starts at
// kBackLeft and is as wide as the control; the fill starts at 0 and is `fillWidth()` wide; the
// caps are kCapWidth wide, the left one at 0, the right one against the right edge.
class HealthBar {
public:
    enum class Variant { Green, Red };
    // The picture each cap shows, by the name of the holder it is taken from. Each variant has its
    // own set (the red variant's in red tones, the green one's in green).
    enum class LeftCap { LeftOff, LeftOn, RedProgLeft };
    enum class RightCap { RightOff, RedProgRight };

    static constexpr double kHeight = 225;
    static constexpr double kCapWidth = 30;
    static constexpr double kBackLeft = 15;
    static constexpr int kEmptyFillWidth = 15;
    // The transparent sensor that catches the mouse: it is not resized with the control, so a
    // wide bar raises no mouse events beyond it.
    static constexpr double kSensorWidth = 3615;
    static constexpr double kSensorHeight = 255;
    // The animation timers ask for 1 ms: one step every quantum.
    static constexpr int kAnimationIntervalMs = 1;

    // A bar as the battle window loads it: Max 100, Min 0, Value 0 (empty until a match opens).
    HealthBar(Clock& clock, Variant variant, double width = 0);
    HealthBar(const HealthBar&) = delete;
    HealthBar& operator=(const HealthBar&) = delete;

    // The saved properties read back in the order Max, Min, Value through their setters, from a
    // blank control (all zero), as a control placed on a window is loaded.
    void load(int max, int min, int value);

    // The value now shown; during an animation it lags behind the last value set.
    int value() const { return value_; }
    int max() const { return max_; }
    int min() const { return min_; }
    int targetValue() const { return target_; }
    bool animating() const { return plus_.enabled() || minus_.enabled(); }

    // Clamped into [Min, Max]; animated unless the rounded percentage of Max stays the same.
    void setValue(int v);
    // m <= 0 becomes 1, m <= Min becomes Min + 1; a Value above it comes down (animated).
    void setMax(int m);
    // m >= Max becomes Max - 1, then a negative result 0; a Value below it goes up (animated).
    void setMin(int m);

    Variant variant() const { return variant_; }
    bool redMode() const { return redMode_; }
    double width() const { return width_; }
    void setWidth(double width);

    // Width of the fill, twips: the share Value / Max of the control's width, rounded; 15 when
    // Value is 0; never wider than the control, which clips it.
    double fillWidth() const { return fillWidth_; }
    LeftCap leftCap() const { return leftCap_; }
    RightCap rightCap() const { return rightCap_; }
    double rightCapLeft() const { return width_ - kCapWidth; }

    // Whether a point relative to the bar's top-left corner (twips) is over the mouse sensor, so
    // that the bar raises its MouseDown / MouseMove events for it.
    bool sensorCatches(double x, double y) const;

    // The size of one animation step towards a target: a twentieth of it, rounded half away from
    // zero, for targets of 20 or more; 1 below.
    static int step(int target);

private:
    static int roundedPercent(int v, int max);
    void startAnimation(bool up);
    void tickPlus();
    void tickMinus();
    void updateBar();

    Variant variant_;
    int max_ = 100;
    int min_ = 0;
    int value_ = 0;
    int target_ = 0;
    bool redMode_ = false;
    double width_ = 0;
    double fillWidth_ = kEmptyFillWidth;
    LeftCap leftCap_ = LeftCap::LeftOff;
    RightCap rightCap_ = RightCap::RightOff;
    Timer plus_;   // TmrMaduAnimatePlus
    Timer minus_;  // TmrMaduAnimateMinus
};

}  // namespace zorvan
