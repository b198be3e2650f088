#pragma once

namespace zorvan {

// What the lobby asks of the battle window (frmGame): the lobby sends through Send and resets
// through Restart; the battle window answers these few questions.
class BattleWindow {
public:
    virtual ~BattleWindow() = default;
    virtual bool isShown() const = 0;
    // tmrRestart is on: a match has just ended and only chat crosses the link.
    virtual bool restartCountdownRunning() const = 0;
    // Closes the window by its own closing path, which shows the lobby again.
    virtual void closeWindow() = 0;
};

// The battle window before there is a battle to show: never shown, no countdown. Tests drive it.
class BattleWindowStub final : public BattleWindow {
public:
    bool isShown() const override { return shown; }
    bool restartCountdownRunning() const override { return restartRunning; }
    void closeWindow() override {
        shown = false;
        ++closes;
    }

    bool shown = false;
    bool restartRunning = false;
    int closes = 0;
};

}  // namespace zorvan
