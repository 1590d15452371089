#include "app.h"

#include "focus_ring.h"
#include "home.h"
#include "icons.h"
#include "model/bcv.h"
#include "model/money.h"
#include "nav.h"
#include "nav_list.h"
#include "overlay.h"
#include "paint.h"
#include "pin_card.h"
#include "screens.h"
#include "theme.h"
#include "ui/service/comanda.h"
#include "ui/print/print_service.h"
#include "widgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace kelu {

App::App(Persistence& persistence, QWidget* parent) : QWidget(parent), m_persistence(persistence)
{
    setObjectName(QStringLiteral("app"));
    Theme::loadFonts();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        keyboardFocusRing(*app);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    m_print =
        std::make_unique<PrintService>([this] { return m_data->perfil.value(); }, [] { return BCV(); }, this);
    m_print->setImpresoras([this] { return m_data->impresoras.value(); });
    // One lock for the whole run, so nothing built around it outlives it; it reads the PIN of
    // the data of the moment.
    m_lock = std::make_unique<OwnerLock>([this] { return m_data->pinText(); },
                                         [this](const QString& t) { m_data->setPinText(t); });
    // The lock decides what the screen shows, so it is built again.
    connect(m_lock.get(), &OwnerLock::changed, this, &App::buildScreen);
    connect(&m_frame, &FrameState::screenRebuild, this, &App::buildScreen);
    connect(&m_frame, &FrameState::layoutChanged, this, &App::buildScreen);
    connect(&m_frame, &FrameState::arrangementChanged, this, &App::arrange);
    connect(&m_frame, &FrameState::compactChanged, this, &App::buildChrome);
    connect(&m_frame, &FrameState::menuChanged, this, [this](bool) { buildChrome(); });
    connect(&m_persistence.store(), &Store::serverReachable, this, &App::servidor);
    restart();
}

App::~App()
{
    closeLayers(this);
}

namespace {
App::PreguntaSalir& preguntaSalir()
{
    static App::PreguntaSalir pregunta;
    return pregunta;
}
} // namespace

void App::setPreguntaSalir(PreguntaSalir pregunta)
{
    preguntaSalir() = std::move(pregunta);
}

bool App::puedeSalir()
{
    // A document on its way gets a moment more once the program ends, then counts as not printed.
    if (m_print->retenidos() == 0 && !m_print->enviando()) return true;
    const QString texto = QStringLiteral("Hay documentos sin imprimir. ¿Salir de todas formas?");
    if (preguntaSalir()) return preguntaSalir()(texto);
    return QMessageBox::question(window(), QStringLiteral("KELU"), texto, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void App::restart()
{
    dropScreen();
    closeLayers(this);
    m_persistence.store().flush();
    if (m_data) {
        // A screen just retired may still be finishing the click that led here: it reads the old
        // lists until both are deleted.
        disconnect(m_data.get(), nullptr, this, nullptr);
        m_data->setParent(this);
        m_data.release()->deleteLater();
    }
    // Only what the home screen shows is read before it is painted; the event lists follow.
    m_data = std::make_unique<AppData>(m_persistence.store(), ReadLater{});
    connect(m_data.get(), &AppData::bcvChanged, this, [this] { buildChrome(); });
    connect(m_data.get(), &AppData::listsArrived, this, &App::listsArrived);
    connect(m_data.get(), &AppData::cambiosDeOtroEquipo, this, &App::otroEquipo);
    connect(m_data.get(), &AppData::copiasCambiadas, this, &App::copiasCambiadas);
    emit copiasCambiadas();
    m_readAfterPaint = true;
    update();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        Theme::apply(*app, m_data->lightTheme());
    {
        // Built once, below.
        const QSignalBlocker quietLock(m_lock.get());
        const QSignalBlocker quietFrame(&m_frame);
        m_lock->bloquear();
        m_frame.go(QStringLiteral("home"));
    }
    buildChrome();
}

void App::toggleTheme()
{
    const bool light = !m_data->lightTheme();
    m_data->setLightTheme(light);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        Theme::apply(*app, light);
    buildChrome();
}

void App::bloquear()
{
    m_lock->bloquear();
    m_frame.go(QStringLiteral("home"));
}

void App::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint::background(p, rect(), Theme::current());
    if (m_readAfterPaint) {
        // After this pass of painting, not during it.
        m_readAfterPaint = false;
        QTimer::singleShot(0, this, [this] { m_data->readLists(); });
    }
}

void App::listsArrived()
{
    // A screen that waited for them is built now; home takes the whole list for its figures.
    if (m_screen && m_screen->objectName() == QLatin1String("loadingScreen"))
        buildScreen();
    else if (auto* home = qobject_cast<Home*>(m_screen.data()))
        home->refresh();
    emit dataRead();
}

void App::otroEquipo(const QStringList& claves)
{
    // Each screen refreshes in its own way, keeping what is being typed or composed there; one
    // without a way to follow shows the change the next time it is built.
    if (m_screen && m_screen->metaObject()->indexOfMethod("datosCambiados(QStringList)") >= 0)
        QMetaObject::invokeMethod(m_screen, "datosCambiados", Qt::DirectConnection,
                                  Q_ARG(QStringList, claves));
}

void App::servidor(bool up)
{
    m_sinServidor = !up;
    if (m_banner)
        m_banner->setVisible(m_sinServidor);
}

QWidget* App::banner(QWidget* parent)
{
    auto* bar = new QFrame(parent);
    bar->setObjectName(QStringLiteral("sinServidorBanner"));
    bar->setProperty("aviso", QStringLiteral("banner"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 9, 16, 9);
    row->setSpacing(10);
    row->addWidget(label(QStringLiteral("⚠️"), "body", bar));
    auto* text = label(QStringLiteral("Sin conexión con el servidor de datos · reintentando"), "strong", bar);
    text->setObjectName(QStringLiteral("sinServidorLabel"));
    row->addWidget(text, 1);
    bar->setVisible(m_sinServidor);
    m_banner = bar;
    return bar;
}

void App::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_frame.setContentSize(e->size());
    placeDrawer();
}

QWidget* App::rateBlock(bool oneLine)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("rateBlock"));
    const QString rate = QStringLiteral("Bs ") + fmt(BCV()) + QStringLiteral(" / $");
    if (oneLine) {
        auto* row = new QHBoxLayout(w);
        row->setContentsMargins(6, 8, 6, 4);
        row->setSpacing(6);
        row->addWidget(label(QStringLiteral("Tasa BCV:"), "ratelabel", w));
        auto* r = label(rate, "rate", w);
        r->setObjectName(QStringLiteral("rateLabel"));
        r->setWordWrap(false);
        row->addWidget(r);
        row->addWidget(label(QStringLiteral("· se edita en Administrador"), "ratelabel", w), 1);
        return w;
    }
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 6, 0, 0);
    col->setSpacing(2);
    for (auto* l : {label(QStringLiteral("Tasa BCV"), "ratelabel", w), label(rate, "rate", w),
                    label(QStringLiteral("se edita en Administrador"), "hint", w)}) {
        l->setAlignment(Qt::AlignCenter);
        col->addWidget(l);
    }
    col->itemAt(1)->widget()->setObjectName(QStringLiteral("rateLabel"));
    return w;
}

QWidget* App::sidebar()
{
    auto* side = new QWidget;
    side->setObjectName(QStringLiteral("sidebar"));
    side->setAttribute(Qt::WA_StyledBackground);
    side->setFixedWidth(SIDEBAR_WIDTH);
    auto* col = new QVBoxLayout(side);
    // A short window keeps every entry, the theme button and the rate in view with less air.
    const bool compact = m_frame.compact();
    col->setContentsMargins(16, compact ? 12 : 20, 16, compact ? 10 : 18);
    col->setSpacing(compact ? 4 : 6);
    col->addWidget(new BrandBlock(side));
    col->addSpacing(compact ? 6 : 18);
    auto* nav = new NavArea(m_frame.screen(), m_lock->unlocked(), compact, side);
    connect(nav->list(), &NavList::chosen, this, [this](const QString& id) { m_frame.choose(id); });
    col->addWidget(nav);
    col->addStretch();
    const bool light = m_data->lightTheme();
    auto* theme = button(light ? QStringLiteral("Modo oscuro") : QStringLiteral("Modo claro"), "ghost", side);
    theme->setObjectName(QStringLiteral("themeButton"));
    theme->setIcon(QIcon(iconPixmap(light ? QStringLiteral("moon") : QStringLiteral("sun"),
                                    Theme::current().text2, 16, 2, devicePixelRatioF())));
    connect(theme, &QPushButton::clicked, this, &App::toggleTheme);
    col->addWidget(theme);
    col->addWidget(rateBlock(false));
    return side;
}

QWidget* App::topbar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("topbar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(64);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 10);
    row->addWidget(new BrandBlock(bar));
    row->addStretch();
    const bool light = m_data->lightTheme();
    auto* theme = button(QString(), "ghost", bar);
    theme->setObjectName(QStringLiteral("themeButton"));
    theme->setIcon(QIcon(iconPixmap(light ? QStringLiteral("moon") : QStringLiteral("sun"),
                                    Theme::current().text2, 16, 2, devicePixelRatioF())));
    connect(theme, &QPushButton::clicked, this, &App::toggleTheme);
    row->addWidget(theme);
    auto* menu = button(m_frame.menuOpen() ? QStringLiteral("✕") : QStringLiteral("☰"), "ghost", bar);
    menu->setObjectName(QStringLiteral("menuButton"));
    menu->setFixedWidth(44);
    connect(menu, &QPushButton::clicked, this, [this] { m_frame.toggleMenu(); });
    row->addWidget(menu);
    return bar;
}

void App::buildChrome()
{
    if (!m_data)
        return;
    // The shown screen survives a new frame around it (theme, rate, drawer), scrolled where it
    // was; only a new layout, the lock or a new choice builds it afresh.
    const int scrolled = m_screen && m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    if (m_screen)
        m_screen->setParent(nullptr);
    retire(m_root);
    m_root = nullptr;
    m_drawer = nullptr;
    m_root = new QWidget(this);
    layout()->addWidget(m_root);

    auto* scroll = new QScrollArea(m_root);
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("screenScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget;
    auto* centre = new QHBoxLayout(holder);
    const bool mobile = m_frame.isMobile();
    centre->setContentsMargins(mobile ? 16 : 32, mobile ? 18 : 30, mobile ? 16 : 32, 30);
    m_column = new QWidget(holder);
    m_column->setObjectName(QStringLiteral("screenColumn"));
    m_column->setMaximumWidth(mobile ? NARROW_COLUMN : WIDE_COLUMN);
    m_columnBox = new QVBoxLayout(m_column);
    m_columnBox->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(m_column);
    scroll->setWidget(holder);

    if (mobile) {
        auto* col = new QVBoxLayout(m_root);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(topbar());
        col->addWidget(banner(m_root));
        col->addWidget(scroll, 1);
        if (m_frame.menuOpen()) {
            m_drawer = new QWidget(m_root); // over the screen, below the bar
            m_drawer->setObjectName(QStringLiteral("drawer"));
            m_drawer->setAttribute(Qt::WA_StyledBackground);
            auto* d = new QVBoxLayout(m_drawer);
            d->setContentsMargins(16, 12, 16, 16);
            auto* nav = new NavArea(m_frame.screen(), m_lock->unlocked(), m_frame.compact(), m_drawer);
            connect(nav->list(), &NavList::chosen, this, [this](const QString& id) { m_frame.choose(id); });
            d->addWidget(nav);
            d->addWidget(rateBlock(true));
            d->addStretch();
        }
    } else {
        auto* row = new QHBoxLayout(m_root);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(sidebar());
        auto* content = new QVBoxLayout;
        content->setSpacing(0);
        content->addWidget(banner(m_root));
        content->addWidget(scroll, 1);
        row->addLayout(content, 1);
    }
    if (!m_screen) {
        m_screen = makeScreen(m_frame.screen());
        m_builtNarrow = m_frame.narrowScreens();
    }
    m_columnBox->addWidget(m_screen);
    m_screen->show();
    m_root->show(); // now, not on the next pass of the event loop
    placeDrawer();
    // The new frame was stacked above the dialogs and notices of the screen.
    raiseLayers(this);
    if (scrolled > 0) {
        // The scroll range from the sizes of now, not on the next pass of the event loop.
        QEvent settle(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(scroll, &settle);
        scroll->verticalScrollBar()->setValue(scrolled);
    }
}

void App::placeDrawer()
{
    if (!m_drawer)
        return;
    m_drawer->setGeometry(0, 64, width(), height() - 64);
    m_drawer->show();
    m_drawer->raise();
}

void App::buildScreen()
{
    dropScreen(); // built afresh, and the navigation marks it
    buildChrome();
}

void App::arrange()
{
    if (!m_screen || m_builtNarrow == m_frame.narrowScreens())
        return;
    // An order being taken survives a resize: the order screen re-arranges its own cards.
    if (auto* comanda = qobject_cast<Comanda*>(m_screen.data())) {
        comanda->setNarrow(m_frame.narrowScreens());
        m_builtNarrow = m_frame.narrowScreens();
        return;
    }
    // A resize never closes a dialog: the screen takes its new arrangement once the dialog is gone.
    for (auto* dialog : findChildren<Overlay*>(Qt::FindDirectChildrenOnly)) {
        if (dialog->closing())
            continue;
        connect(
            dialog, &Overlay::closed, this, [this] { QTimer::singleShot(0, this, &App::arrange); },
            Qt::SingleShotConnection);
        return;
    }
    buildScreen();
}

void App::dropScreen()
{
    // Its dialogs and notices go with it, at once: nothing of it stays over the next screen.
    closeLayers(this);
    retire(m_screen);
    m_screen = nullptr;
}

QWidget* App::gate(const QString& title)
{
    auto* gate = new QWidget;
    gate->setObjectName(QStringLiteral("gate"));
    auto* box = new QVBoxLayout(gate);
    box->setContentsMargins(0, 40, 0, 0);
    PinCardTexts texts;
    texts.title = title;
    auto* card =
        new PinCard(m_lock->defaultInForce() ? PinCardState::Mode::Create : PinCardState::Mode::Entry,
                    *m_lock, texts, gate);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(card);
    row->addStretch();
    box->addLayout(row);
    box->addStretch();
    return gate;
}

QWidget* App::makeScreen(const QString& id)
{
    const NavEntry* entry = navEntry(id);
    const QString title = entry ? entry->label : id;
    if (entry && entry->locked && !m_lock->unlocked())
        return gate(title);
    if (id != QLatin1String("home") && !m_data->listsRead()) {
        // Nothing may show or change a list before it is whole: a short wait instead.
        m_data->readLists();
        auto* loading = new QWidget;
        loading->setObjectName(QStringLiteral("loadingScreen"));
        auto* box = new QVBoxLayout(loading);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(new H(title, QStringLiteral("Cargando los datos…"), loading));
        box->addStretch();
        return loading;
    }
    if (QWidget* screen = makeRegisteredScreen(*this, id))
        return screen;
    // Screens still to come show their heading.
    auto* soon = new QWidget;
    soon->setObjectName(QString::fromLatin1(entry ? entry->id : "unknown") + QStringLiteral("Screen"));
    auto* box = new QVBoxLayout(soon);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new H(title, QStringLiteral("Esta pantalla llega pronto a KELU."), soon));
    box->addStretch();
    return soon;
}

} // namespace kelu
