#pragma once

#include "respaldo_state.h"
#include "ui/frame/overlay.h"
#include "ui/frame/widgets.h"

#include <QPointer>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace kelu {

class App;

// The backup card of the administrator's "Copia de seguridad" section: export, import and the
// automatic copies with restore.
QWidget* makeRespaldoCard(App& app, QWidget* parent);

// Answers for the file choosers given in advance (tests, screenshots): the next chooser takes
// the path without opening; an empty path is a chooser closed without a choice.
void setNextRespaldoSavePath(const QString& path);
void setNextRespaldoOpenPath(const QString& path);

// A question asked before data is replaced, drawn over the window: before a copy is restored or
// a file imported, and when the data replaced could not be saved first (then "No" is the default).
class RestaurarCopiaDialog : public Overlay
{
    Q_OBJECT
  public:
    explicit RestaurarCopiaDialog(QWidget* over, const QString& question = COPIA_PREGUNTA,
                                  const QString& yes = QStringLiteral("Restaurar"),
                                  const QString& no = QStringLiteral("Cancelar"), bool yesByDefault = true);

  signals:
    void confirmed();
};

// The automatic copies at the bottom of the card: "Respaldar ahora", today's newest copies, and the
// last copy of each earlier day.
class CopiasAuto : public QWidget
{
    Q_OBJECT
  public:
    CopiasAuto(RespaldoState& state, QWidget* over, QWidget* parent = nullptr);
    void refresh();

  private:
    void askRestore(const QString& name);

    RespaldoState& m_state;
    QWidget* m_over;
    QPushButton* m_ahora;
    QLabel* m_status;
    QVBoxLayout* m_rows;
    QStringList m_shown;
    qsizetype m_hoy = 0; // rows of today's copies, before the earlier days
};

class RespaldoCard : public Card
{
    Q_OBJECT
  public:
    RespaldoCard(Persistence& persistence, RespaldoHooks hooks, QWidget* over, QWidget* parent = nullptr);
    ~RespaldoCard() override;
    RespaldoState& state() { return m_state; }

    void descargar();
    void restaurarArchivo();

  private:
    void refresh();
    void askSinCopia();

    RespaldoState m_state;
    QWidget* m_over;
    QPushButton* m_descargar;
    QPushButton* m_restaurar;
    QLabel* m_message;
    CopiasAuto* m_copias;
    bool m_waitCursor = false;
};

} // namespace kelu
