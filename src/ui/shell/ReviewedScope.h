// Marks the review of a user action as shown while the writes it leads to run, and restores the
// mark afterwards: one review per user action.
#pragma once

namespace kel {

class TReviewedScope {
 public:
  explicit TReviewedScope(bool& flag) : FFlag(flag), FWas(flag) { FFlag = true; }
  ~TReviewedScope() { FFlag = FWas; }
  TReviewedScope(const TReviewedScope&) = delete;
  TReviewedScope& operator=(const TReviewedScope&) = delete;

 private:
  bool& FFlag;
  bool FWas;
};

}  // namespace kel
