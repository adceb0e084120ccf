#include "DigitsOnly.h"

#include <QLineEdit>
#include <QValidator>

namespace {

// A validator rather than a key filter: it sees every change (typing, paste,
// drop) after the keys have done their work, so no key is ever swallowed.
class DigitsValidator : public QValidator {
public:
    DigitsValidator(int maxDigits, QObject* parent) : QValidator(parent), max_(maxDigits) {}

    State validate(QString& input, int& pos) const override
    {
        QString digits;
        int newPos = 0;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input[i];
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
                digits += c;
                if (i < pos)
                    ++newPos;
            }
        }
        // Too many digits: the change is refused, as a full edit refuses a key.
        if (digits.size() > max_)
            return Invalid;
        input = digits;
        pos = newPos;
        return Acceptable;
    }

private:
    int max_;
};

}  // namespace

void DigitsOnly(QLineEdit* edit, int maxDigits)
{
    // The validator keeps the length: the edit would cut a paste to its
    // length before the non-digits are dropped, losing digits.
    edit->setMaxLength(32767);
    edit->setValidator(new DigitsValidator(maxDigits, edit));
}
