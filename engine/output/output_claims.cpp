#include "output/output_claims.h"

#include <memory>

#include "table/run_failure.h"

namespace nimbrell {

std::optional<std::string> OutputClaims::Claim(const FileIdentity& folder, const std::string& name,
                                               const std::string& page) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto [place, fresh] = holders_.try_emplace({folder, name}, page);
  if (fresh) return std::nullopt;
  return place->second;
}

std::shared_ptr<OutputClaims> NewOutputClaims() { return std::make_shared<OutputClaims>(); }

void ClaimTableFile(const RunClaims& run, const std::string& name, const std::string& path) {
  if (run.claims == nullptr) return;
  if (const std::optional<std::string> holder = run.claims->Claim(run.folder, name, run.page)) {
    throw RunFailure("Is a table file of " + *holder + ", another page of this command: " + path);
  }
}

}  // namespace nimbrell
