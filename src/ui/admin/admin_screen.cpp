/*
 * Creates a new Admin page for the app; it has no parent, so the caller takes ownership.
 */
#include "admin.h"
#include "ui/frame/screens.h"

namespace kelu {

QWidget* makeAdminScreen(App& app)
{
    return new Admin(app);
}

} // namespace kelu
