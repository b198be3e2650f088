#pragma once
#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QPushButton;
class QWidget;

namespace zorvan {

// The help window: four pages on how to play, turned with two buttons. Modal, owns nothing but
// its own controls; the lobby opens it with exec(). Every text is fixed.
class frmHelp : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPages = 4;

    // The pictures beside the power names come from "#res" of the program folder; a missing
    // picture shows nothing.
    explicit frmHelp(const QString& programFolder, QWidget* parent = nullptr);

    // The page on show, 0 to 3.
    int page() const { return page_; }
    // The page's container: its labels and pictures (0 to 3).
    QWidget* pageWidget(int n) const { return pages_.at(n); }

    // One page on (up to page 3) and one page back (down to page 0); nothing beyond either end.
    void cmdSiguiente_Click();
    void cmdAnterior_Click();

    QLabel* lblInstrucciones = nullptr;
    QPushButton* cmdAnterior = nullptr;
    QPushButton* cmdSiguiente = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showPage(int n);

    QString resFolder_;
    std::array<QWidget*, kPages> pages_{};
    int page_ = 0;
};

}  // namespace zorvan
