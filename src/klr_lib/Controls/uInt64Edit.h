// TInt64Edit: a right-aligned numeric edit of the editor pages for 64-bit integers: only an
// optional minus sign and digits can be typed, and only values between its limits; refused typing
// beeps and leaves the text as it was. An empty text or a lone "-" counts as 0. ValueChanged is
// sent for every accepted change of the text, also when the program sets it. Main thread only.
#pragma once

#include <cstdint>
#include <limits>

#include <QtWidgets/QLineEdit>

class TInt64Edit : public QLineEdit {
    Q_OBJECT
public:
    explicit TInt64Edit(QWidget* parent = nullptr);

    int64_t Value() const;
    // Shows the value (clamped to the limits)
    void SetValue(int64_t value);
    int64_t Minimum() const { return m_min; }
    int64_t Maximum() const { return m_max; }
    void SetRange(int64_t minimum, int64_t maximum);
    // Whether `text` is a value the edit takes (also the intermediate "" and "-")
    bool Accepts(const QString& text) const;

signals:
    void ValueChanged(int64_t value);

private:
    int64_t m_min = std::numeric_limits<int32_t>::min();
    int64_t m_max = std::numeric_limits<int32_t>::max();
};
