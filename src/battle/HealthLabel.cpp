/*
 * Keeps the Caption as decimal text limited to the 16-bit signed range, reads it back as 0 when
 * the text is not such a number, and calls the handler only when the text really changes.
 */
#include "battle/HealthLabel.h"

#include <limits>

namespace zorvan {

int HealthLabel::caption() const {
    bool ok = false;
    const int value = text_.toInt(&ok);
    if (!ok || value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        return 0;
    return value;
}

void HealthLabel::setCaption(int value) {
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max()) return;
    QString text = QString::number(value);
    // Setting the number already shown leaves the text as it is and calls no handler.
    if (text == text_) return;
    text_ = std::move(text);
    if (onChange_) {
        // A copy: the handler may replace itself.
        const auto onChange = onChange_;
        onChange();
    }
}

}  // namespace zorvan
