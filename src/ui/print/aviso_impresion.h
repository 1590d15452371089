#pragma once

#include "ui/frame/widgets.h"

class QLabel;
class QMenu;
class QPushButton;

namespace kelu {

// The notice of a document a printer did not take: why, how many more wait, and what to do with
// it. It stays at the bottom of the window, above the screen and its dialogs, until nothing waits;
// it never takes the keyboard from what the cashier is doing.
class AvisoImpresion : public Card
{
    Q_OBJECT
  public:
    explicit AvisoImpresion(QWidget* over);

    // `texto` is the first waiting document's failure; `mas` how many wait behind it; `elegir`
    // whether it is a document the print dialog can take (the drawer's pulse is not); `otras` the
    // other printers it can go to straight, offered with the dialog under "Elegir otra".
    void mostrar(const QString& texto, int mas, bool elegir, const QStringList& otras = {});

  signals:
    void reintentar();
    // `otra`: the index in `otras`, or -1 for the print dialog.
    void elegirOtra(int otra);
    void descartar();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();

    QLabel* m_texto;
    QLabel* m_mas;
    QPushButton* m_elegir;
    QMenu* m_otras;
};

} // namespace kelu
