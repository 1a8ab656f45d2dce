#include "apis/module_network.h"

#include "apis/api_settings.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <memory>

namespace ekyc {
namespace {

class ModuleAccessManager : public QNetworkAccessManager {
 public:
  using QNetworkAccessManager::QNetworkAccessManager;

 protected:
  QNetworkReply* createRequest(Operation op, const QNetworkRequest& original,
                               QIODevice* data) override {
    QNetworkRequest request(original);
    ApiSettings::prepare(request, ApiSettings::Transfer::Request);
    return QNetworkAccessManager::createRequest(op, request, data);
  }
};

// The engine calls create() on its loader threads too; it keeps no state.
class ModuleAccessManagerFactory : public QQmlNetworkAccessManagerFactory {
 public:
  QNetworkAccessManager* create(QObject* parent) override {
    return new ModuleAccessManager(parent);
  }
};

}  // namespace

void ModuleNetwork::attachTo(QQmlEngine& engine) {
  // The engine does not own its factory; one serves every engine of the process.
  static ModuleAccessManagerFactory factory;
  engine.setNetworkAccessManagerFactory(&factory);
}

}  // namespace ekyc
