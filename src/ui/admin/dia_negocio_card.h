#pragma once

#include "ui/frame/widgets.h"

class QLabel;
class QLineEdit;

namespace kelu {

class AppData;

// When the business day ends: a time from 00:00 to 06:00, stored as it is typed. A time outside
// that is refused on the spot, with a line saying why, and the stored one stays.
class DiaNegocioCard : public Card
{
    Q_OBJECT
  public:
    explicit DiaNegocioCard(AppData& data, QWidget* parent = nullptr);

signals:
    // A new end time is stored: the day's figures move with it.
    void finDiaChanged();

  private:
    // finished: the box was left, so a half-typed time is wrong too.
    void edited(const QString& text, bool finished);
    AppData& m_data;
    QLineEdit* m_edit;
    QLabel* m_error;
};

} // namespace kelu
