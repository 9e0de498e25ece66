// The web request component: HTTP requests run one after another on a worker
// thread; each ends in WebRequestSuccessEventArgs (a 2xx answer, with its
// body) or WebRequestFailureEventArgs, fired through the event component from
// this component's update on the main thread. Only "http://" addresses.
//
//   int id = web->AddWebRequest("http://127.0.0.1:7000/notice");
//   web->AddWebRequest("http://127.0.0.1:7000/server", bytes("uid=42"));  // form-encoded POST
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/any_ref.h"
#include "platform/framework/component.h"
#include "platform/framework/module_priority.h"

namespace Framework {

class WebRequestComponent final : public FrameworkComponent {
public:
    WebRequestComponent();
    ~WebRequestComponent() override;

    // A GET; returns the request's serial id (1, 2, ...).
    int AddWebRequest(std::string uri, AnyRef userData = {});
    // A POST of postData as "application/x-www-form-urlencoded".
    int AddWebRequest(std::string uri, std::vector<std::uint8_t> postData, AnyRef userData = {});

    // Connecting, sending and waiting for the answer each give up after this.
    float Timeout() const { return timeout_; }  // seconds, real time
    void SetTimeout(float seconds) { timeout_ = seconds; }

    // Requests added whose result has not been fired yet.
    std::size_t PendingCount() const;
    // Requests still waiting for their answer (queued or running on the worker).
    std::size_t UnansweredCount() const;

protected:
    void ModuleUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnComponentDestroy() override;

private:
    struct Worker;
    int Add(std::string uri, bool post, std::vector<std::uint8_t> postData, AnyRef userData);

    std::unique_ptr<Worker> worker_;
    int serial_ = 0;
    float timeout_ = 30.0f;  // seconds, real time
};

}  // namespace Framework
