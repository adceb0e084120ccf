#pragma once
// An edit with its caption label, kept together: the label sits above the
// edit or on its left and moves with it.
#include <QLineEdit>

class QLabel;

class TLabeledEdit : public QLineEdit {
public:
    enum class LabelPosition { Above, Left };

    TLabeledEdit(const QString& name, const QString& caption, QWidget* parent,
                 LabelPosition position = LabelPosition::Above);

    QLabel* EditLabel = nullptr;

    // Places the edit; the label follows (above it, or left of it).
    void Place(int left, int top, int width, int height);

private:
    LabelPosition position_;
};
