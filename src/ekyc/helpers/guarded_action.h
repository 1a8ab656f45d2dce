// The one shape of a controller's asynchronous action: a busy flag up while a request runs, the
// reply handled only while the controller still exists, any failure caught and written to the
// console, and the flag down again on every path on which there still is a controller.
//
// The request is a callable returning the awaitable (endpointCall below, or a coroutine lambda
// that owns its endpoint client); the handler takes the reply. Build the action in a statement
// of its own and await it afterwards: GCC 12 loses the captures of a lambda written inside a
// co_await expression.
//
//   QCoro::Task<> EKycStepTwoNotifier::uselectedSpecialAccount(int routeId) {
//     auto request = endpointCall(&StepTwoApi::uselectedSpecialAccount);
//     auto action = guardedAction(this, &EKycStepTwoNotifier::setIsLoadingUnselectedAccount,
//                                 std::move(request), [this, routeId](const auto& reply) {...});
//     co_await std::move(action);
//   }
#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <utility>

#include "helpers/console.h"

namespace ekyc {

enum class Failure {
  Logged,  // the error text goes to the console
  Quiet,   // the lower layers have said everything (toasts); nothing is written
};

// Optional parts of an action. `busy` may be null (no flag); `onFailure` runs after a failure
// while the owner exists, before the flag goes down.
template <class Owner>
struct ActionGuard {
  void (Owner::*busy)(bool) = nullptr;
  Failure failure = Failure::Logged;
  std::function<void()> onFailure = nullptr;
};

// True when the reply was handled without an error; the owner exists then, and the awaiting
// caller resumes before anything else runs, so it may use the owner without another check.
// A handler that needs another request ends, and the caller starts the next action on true.
template <class Owner, class Request, class Handler>
QCoro::Task<bool> guardedAction(Owner* owner, ActionGuard<Owner> guard, Request request,
                                Handler handle) {
  QPointer<Owner> self(owner);
  if (guard.busy) (owner->*guard.busy)(true);
  bool handled = false;
  try {
    auto pending = request();
    auto reply = co_await std::move(pending);
    if (!self) co_return false;
    handle(reply);
    handled = true;
  } catch (const std::exception& e) {
    if (guard.failure == Failure::Logged) Console::write(QString::fromUtf8(e.what()));
    if (self && guard.onFailure) guard.onFailure();
  }
  if (self && guard.busy) (owner->*guard.busy)(false);
  co_return handled;
}

// The request of an action that is one call of a fresh endpoint client (they hold no state),
// with its arguments copied in.
template <class Api, class Reply, class... Params, class... Args>
auto endpointCall(QCoro::Task<Reply> (Api::*method)(Params...), Args... args) {
  return [method, args...]() -> QCoro::Task<Reply> {
    Api api;
    auto pending = (api.*method)(args...);
    Reply reply = co_await std::move(pending);
    co_return reply;
  };
}

// The same with a busy setter only.
template <class Owner, class Request, class Handler>
QCoro::Task<bool> guardedAction(Owner* owner, void (Owner::*busy)(bool), Request request,
                                Handler handle) {
  return guardedAction(owner, ActionGuard<Owner>{busy}, std::move(request), std::move(handle));
}

}  // namespace ekyc
