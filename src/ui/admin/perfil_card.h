#pragma once

#include "ui/frame/widgets.h"

#include <QImage>
#include <functional>

class QLineEdit;

namespace kelu {

class App;

// The small square that shows the logo, or a dashed "sin logo".
class LogoPreview : public QWidget
{
    Q_OBJECT
public:
    explicit LogoPreview(QWidget* parent = nullptr);
    void setLogo(const QString& dataUrl);
    bool hasPicture() const { return !m_image.isNull(); }
    QSize sizeHint() const override { return {54, 54}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_url;
    QImage m_image;
};

// "Datos del recibo": the four texts printed at the top of every document, and the logo.
class PerfilCard : public Card
{
    Q_OBJECT
public:
    PerfilCard(App& app, bool narrow, QWidget* parent = nullptr);

    // The file chooser; tests answer it in advance. Empty: nothing picked.
    using Chooser = std::function<QString(QWidget*)>;
    static void setChooser(Chooser chooser);

    // The logo read on a thread of its own, so a huge file never holds the screen.
    void cargarLogo(const QString& path);

signals:
    void logoCargado(bool changed);

private:
    void refreshLogo();
    App& m_app;
    LogoPreview* m_preview;
    QPushButton* m_subir;
    QPushButton* m_quitar;
};

} // namespace kelu
