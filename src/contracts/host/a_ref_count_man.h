// The host's instance manager. The host's application object may implement
// it; the module finds it with a run-time cast and tells it about every data
// block it creates and destroys.
#pragma once

class ARefCountMan {
  public:
    virtual void ObjectCreated(int kind, const char* class_name) = 0;
    virtual void ObjectDestroyed(int kind, const char* class_name) = 0;

  protected:
    ~ARefCountMan() = default;
};
