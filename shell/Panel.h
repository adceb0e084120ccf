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

signals:
    void Click(TPanel* sender);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool pressed_ = false;
};
