/*
 * Forwards the gem calls unchanged to static CloudFuncs functions, so success and failure are
 * decided there; the single instance has no state and is built on first use.
 */
#include "cloud/cloud_funcs_adapter.h"

#include "cloud/cloud_funcs.h"

namespace OrvelGame {

CloudFuncsAdapter& CloudFuncsAdapter::Instance() {
    static CloudFuncsAdapter adapter;
    return adapter;
}

void CloudFuncsAdapter::AddGem(int amount, bool free, std::function<void(bool success)> done) {
    CloudFuncs::AddGem(amount, free, std::move(done));
}

void CloudFuncsAdapter::UseGem(int amount, std::function<void(bool success)> done) {
    CloudFuncs::UseGem(amount, std::move(done));
}

}  // namespace OrvelGame
