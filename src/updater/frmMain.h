#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zorvan::updater {

class Updater;

// The download window: `prgBar` across the top, the step in `lblUpdate`, and `cmdCancelar`.
// It only shows the Updater's state and turns the button (or closing the window) into cancel().
class frmMain : public QWidget {
    Q_OBJECT
public:
    // 5910 by 615 twips at 15 twips a pixel.
    static constexpr int kWidth = 394;
    static constexpr int kHeight = 41;

    explicit frmMain(Updater& updater, QWidget* parent = nullptr);

    QProgressBar* prgBar;
    QLabel* lblUpdate;
    QPushButton* cmdCancelar;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();
    Updater& updater_;
    bool centred_ = false;
};

}  // namespace zorvan::updater
