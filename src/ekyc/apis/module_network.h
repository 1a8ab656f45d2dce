// The network of the module's QML engine (images by URL): every request it sends carries the
// module's SSL configuration and time-out, so the process default stays the host's.
#pragma once

class QQmlEngine;

namespace ekyc {

class ModuleNetwork {
 public:
  static void attachTo(QQmlEngine& engine);
};

}  // namespace ekyc
