/*
 * A card pinned to the bottom of its parent window that reports a failed print. It offers retry,
 * discard and a menu of other choices, and each of these only emits a signal. mostrar fills the
 * text, the count of documents left and the menu, then positions the card and brings it to the
 * front. The event filter on the parent keeps it centred on resize and raises it again when
 * something new is added over the window. elegirOtra carries the index into the list given to
 * mostrar, or -1 for the print dialog or an empty list.
 */
#include "aviso_impresion.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace kelu {

namespace {
constexpr int MAX_WIDTH = 560;
constexpr int MARGIN = 18;
} // namespace

AvisoImpresion::AvisoImpresion(QWidget* over) : Card(over)
{
    setObjectName(QStringLiteral("falloImpresionNotice"));
    setAlert(true);
    auto* b = body();
    b->setContentsMargins(20, 14, 14, 18);
    b->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    m_texto = label({}, "strong", this);
    m_texto->setObjectName(QStringLiteral("falloImpresionLabel"));
    top->addWidget(m_texto, 1, Qt::AlignTop);
    auto* cerrar = button(QStringLiteral("✕"), "ghost", this);
    cerrar->setObjectName(QStringLiteral("descartarImpresionButton"));
    cerrar->setToolTip(QStringLiteral("Descartar: no se imprime"));
    cerrar->setFocusPolicy(Qt::NoFocus);
    top->addWidget(cerrar, 0, Qt::AlignTop);
    b->addLayout(top);
    m_mas = label({}, "caption", this);
    m_mas->setObjectName(QStringLiteral("falloImpresionMasLabel"));
    b->addWidget(m_mas);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    auto* reintentar = button(QStringLiteral("Reintentar"), "primary", this);
    reintentar->setObjectName(QStringLiteral("reintentarImpresionButton"));
    m_elegir = button(QStringLiteral("Elegir otra"), "secondary", this);
    m_elegir->setObjectName(QStringLiteral("elegirOtraButton"));
    for (auto* a : {reintentar, m_elegir}) {
        // A click never pulls the keyboard away from the order being typed.
        a->setFocusPolicy(Qt::NoFocus);
        actions->addWidget(a);
    }
    actions->addStretch();
    b->addLayout(actions);
    connect(reintentar, &QPushButton::clicked, this, &AvisoImpresion::reintentar);
    m_otras = new QMenu(this);
    m_otras->setObjectName(QStringLiteral("elegirOtraMenu"));
    // With no entries in the menu, the button goes straight to the -1 choice.
    connect(m_elegir, &QPushButton::clicked, this, [this] {
        if (m_otras->isEmpty())
            emit elegirOtra(-1);
        else
            m_otras->popup(m_elegir->mapToGlobal(QPoint(0, m_elegir->height())));
    });
    connect(cerrar, &QPushButton::clicked, this, &AvisoImpresion::descartar);
    // The filter is installed on the constructor's parent, and eventFilter acts only while that
    // widget is still the parent.
    if (over) over->installEventFilter(this);
}

void AvisoImpresion::mostrar(const QString& texto, int mas, bool elegir, const QStringList& otras)
{
    // The menu is hidden and cleared first, so actions from a previous call, and their
    // connections, do not remain.
    m_otras->hide();
    m_otras->clear();
    // Each action's index i matches its position in otras.
    for (int i = 0; i < otras.size(); ++i)
        connect(m_otras->addAction(otras[i]), &QAction::triggered, this, [this, i] { emit elegirOtra(i); });
    if (!otras.isEmpty()) {
        m_otras->addSeparator();
        connect(m_otras->addAction(QStringLiteral("En el diálogo de impresión…")), &QAction::triggered, this,
                [this] { emit elegirOtra(-1); });
    }
    m_texto->setText(texto);
    // For example, mas = 3 shows "Quedan 3 documentos más…". 0 or less shows nothing and hides the
    // label.
    m_mas->setText(mas == 1  ? QStringLiteral("Queda 1 documento más sin imprimir.")
                   : mas > 1 ? QStringLiteral("Quedan %1 documentos más sin imprimir.").arg(mas)
                             : QString());
    m_mas->setVisible(mas > 0);
    m_elegir->setVisible(elegir);
    place();
    show();
    raise();
}

void AvisoImpresion::place()
{
    const QWidget* over = parentWidget();
    if (!over) {
        adjustSize(); // a window of its own, where there is no window to sit on
        return;
    }
    // The width is capped at 560 and keeps an 18 px margin on each side; for example, a 400 px
    // parent gives 364.
    const int w = std::min(MAX_WIDTH, over->width() - 2 * MARGIN);
    setFixedWidth(w);
    // Prefers the height the layout gives for that width, and falls back to the size hint when it
    // reports none.
    setFixedHeight(heightForWidth(w) > 0 ? heightForWidth(w) : sizeHint().height());
    // Centred horizontally, with its bottom edge 18 px above the parent's bottom edge.
    move((over->width() - w) / 2, over->height() - height() - MARGIN);
}

bool AvisoImpresion::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            place();
        else if (event->type() == QEvent::ChildAdded)
            // A dialog or a new frame built over the window: back on top once it is in place.
            QTimer::singleShot(0, this, [this] { raise(); });
    }
    return Card::eventFilter(watched, event);
}

} // namespace kelu
