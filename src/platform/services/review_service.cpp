/*
 * Both calls return an operation that is still open and queue it with its outcome already fixed;
 * BeginFrame then fills in the shared object, so the caller polls the pointer it was given.
 */
#include "platform/services/review_service.h"

namespace kindling {

std::shared_ptr<const ReviewOperation> ReviewService::RequestReviewFlow() {
    ++m_Requests;
    auto operation = std::make_shared<ReviewOperation>();
    m_Pending.push_back({operation, m_RequestError, true});
    return operation;
}

std::shared_ptr<const ReviewOperation> ReviewService::LaunchReviewFlow(std::shared_ptr<const ReviewInfo> info) {
    auto operation = std::make_shared<ReviewOperation>();
    if (info) {
        ++m_Launches;
    }
    // The error is copied now, so a later SetLaunchError affects later launches only.
    m_Pending.push_back({operation, info ? m_LaunchError : ReviewErrorCode::InvalidRequest, false});
    return operation;
}

void ReviewService::BeginFrame(Engine&) {
    for (Pending& pending : m_Pending) {
        ReviewOperation& op = *pending.operation;
        op.m_Error = pending.error;
        // Failed requests use up no ticket number.
        if (pending.request && pending.error == ReviewErrorCode::NoError) {
            auto ticket = std::make_shared<ReviewInfo>();
            ticket->id = m_NextTicket++;
            op.m_Result = std::move(ticket);
        }
        op.m_Done = true;
    }
    m_Pending.clear();
}

} // namespace kindling
