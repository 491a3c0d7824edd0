/*
 * Gives the framework's application object as App; raises NilObjectException when there is none or
 * it is of another class.
 */
#include "app/App.h"

#include "platform/framework/Exceptions.h"

class App* App() {
  auto* app = dynamic_cast<class App*>(Framework::Application::Instance());
  if (app == nullptr) throw NilObjectException("There is no application object.");
  return app;
}
