#pragma once
#include <QString>

#include <cstdint>
#include <functional>

namespace zorvan {

// The health number over a bar (LabelHP): one centred label filling the control. Its Caption is a
// 16-bit signed number kept as the label's text.
class HealthLabel {
public:
    static constexpr double kFontPoints = 15.75;  // Arial, bold

    HealthLabel() = default;
    HealthLabel(const HealthLabel&) = delete;
    HealthLabel& operator=(const HealthLabel&) = delete;

    // The text read back as a 16-bit number; 0 when it is not one.
    int caption() const;
    // Writes the number's decimal text. A number outside the 16-bit range cannot be a Caption:
    // the label is left as it was.
    void setCaption(int value);

    const QString& text() const { return text_; }

    // Called every time the text changes (from inside a handler too: a handler may set the
    // Caption again, and is called again for that change).
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

private:
    QString text_ = QStringLiteral("100");
    std::function<void()> onChange_;
};

}  // namespace zorvan
