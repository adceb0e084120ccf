#pragma once
// A raised, coloured caption panel that reports clicks and carries a tag,
// the building block of the numbered menus.
#include <QLabel>

class TPanel : public QLabel {
    Q_OBJECT
public:
    TPanel(const QString& name, const QString& caption, int tag, QWidget* parent);

    int Tag = 0;

    void SetColours(const QColor& background, const QColor& text);

    // Makes the panel a control that keeps its look: Tab reaches it, Space
    // and Enter press it (Click), and assistive technology sees a button
    // of that name that it can press.
    void MakePressable(const QString& accessibleName);
    bool Pressable() const { return pressable_; }
    // Reports Click as a press of the panel would (guarded).
    void Press();

signals:
    void Click(TPanel* sender);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool pressed_ = false;
    bool pressable_ = false;
};
