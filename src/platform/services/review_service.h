#pragma once

#include "platform/engine/engine_system.h"

#include <memory>
#include <vector>

namespace kindling {

class Engine;

enum class ReviewErrorCode { NoError, ErrorRequestingFlow, ErrorLaunchingFlow, PlayStoreNotFound, InvalidRequest };

/// The ticket a review request gives, needed to launch the review flow once.
struct ReviewInfo {
    int id = 0;
};

/// An asynchronous review step: done on a later frame, with an error code and, for a request, the ticket.
class ReviewOperation {
public:
    bool isDone() const { return m_Done; }
    ReviewErrorCode error() const { return m_Error; }
    /// The ticket of a successful request; none otherwise.
    const std::shared_ptr<const ReviewInfo>& result() const { return m_Result; }

private:
    friend class ReviewService;
    bool m_Done = false;
    ReviewErrorCode m_Error = ReviewErrorCode::NoError;
    std::shared_ptr<const ReviewInfo> m_Result;
};

/// The store's in-app review. Nothing is shown here: requests and launches complete at the start of the next
/// frame with the outcome set for them (no error unless set). Launching without a ticket fails with
/// InvalidRequest. Opening the store page instead is the game's, through Application::OpenURL, which only records.
class ReviewService : public EngineSystem {
public:
    explicit ReviewService(Engine&) {}

    std::shared_ptr<const ReviewOperation> RequestReviewFlow();
    std::shared_ptr<const ReviewOperation> LaunchReviewFlow(std::shared_ptr<const ReviewInfo> info);

    void SetRequestError(ReviewErrorCode error) { m_RequestError = error; }
    void SetLaunchError(ReviewErrorCode error) { m_LaunchError = error; }

    int requestCount() const { return m_Requests; }
    /// Launches that reached the store with a ticket.
    int launchCount() const { return m_Launches; }

    void BeginFrame(Engine&) override;

private:
    struct Pending {
        std::shared_ptr<ReviewOperation> operation;
        ReviewErrorCode error;
        bool request;
    };

    ReviewErrorCode m_RequestError = ReviewErrorCode::NoError;
    ReviewErrorCode m_LaunchError = ReviewErrorCode::NoError;
    int m_Requests = 0;
    int m_Launches = 0;
    int m_NextTicket = 1;
    std::vector<Pending> m_Pending;
};

} // namespace kindling
