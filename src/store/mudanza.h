#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <string>

namespace kelu {

class Store;

// Takes this machine's data (every kelu_ key, as stored) into an empty shared database, in one
// transaction: all of it or nothing. A database that already holds a restaurant's data is left as
// it is. done gets, on the caller's thread, whether it was moved and the sentence to show. extra:
// texts the server gets under their keys besides (in place of this machine's own for that key).
void llevarAlServidor(Store& local, const QString& conexion, QObject* context,
                      std::function<void(bool ok, const QString& mensaje)> done,
                      std::map<QString, std::string> extra = {});

} // namespace kelu
