/*
 * Keeps applications, bearer tokens and pending OTP handles in memory, each in a hash map paired
 * with an order queue that says which goes first at a cap. leads_, byPerson_ and byAge_ describe
 * the same records and change together in open() and evict(). A token holds only a lead id, so it
 * may outlive its application and then finds nothing. Nothing here locks, so concurrent callers
 * must serialise access, and a returned pointer lasts only until its record is erased.
 */
#include "leads.h"

namespace sandbox {

void Leads::clear() {
  leads_.clear();
  byPerson_.clear();
  byAge_.clear();
  tokens_.clear();
  tokenOrder_.clear();
  pending_.clear();
  pendingOrder_.clear();
}

Lead* Leads::find(const std::string& phone, const std::string& pid) {
  auto it = byPerson_.find(personKey(phone, pid));
  return it == byPerson_.end() ? nullptr : &leads_.at(it->second);
}

void Leads::evict(long id) {
  auto it = leads_.find(id);
  if (it == leads_.end()) return;
  byPerson_.erase(personKey(it->second.phone, it->second.pid));
  byAge_.erase(it->second.age);
  leads_.erase(it);  // its tokens find no application now, and go with their own expiry
}

Lead& Leads::open(Lead lead) {
  const auto now = Clock::now();
  // The oldest sign-in is at the front, so the loop can stop at the first record that is neither
  // over the cap nor idle. With a cap of 3 and 3 stored, one goes to make room.
  while (!byAge_.empty() && (leads_.size() >= limits_.leads ||
                             now - leads_.at(byAge_.front()).lastSignIn > limits_.leadIdle))
    evict(byAge_.front());
  lead.id = nextId_++;
  lead.lastSignIn = now;
  const long id = lead.id;
  byPerson_[personKey(lead.phone, lead.pid)] = id;
  Lead& kept = leads_[id] = std::move(lead);
  // A list iterator stays valid while other ids come and go, so issueToken() and evict() reach
  // this entry without a search.
  kept.age = byAge_.insert(byAge_.end(), id);
  return kept;
}

void Leads::sweepTokens(Clock::time_point now) {
  while (!tokenOrder_.empty()) {
    auto it = tokens_.find(tokenOrder_.front());
    const bool stale = it == tokens_.end() || now >= it->second.expires;
    // At the cap even a live token goes, leaving room for the one about to be stored.
    if (!stale && tokens_.size() < limits_.tokens) return;
    if (it != tokens_.end()) tokens_.erase(it);
    tokenOrder_.pop_front();
  }
}

void Leads::issueToken(Lead& lead, std::string token) {
  const auto now = Clock::now();
  sweepTokens(now);
  lead.lastSignIn = now;
  byAge_.splice(byAge_.end(), byAge_, lead.age);
  tokens_[token] = Token{lead.id, now + limits_.tokenLifetime};
  tokenOrder_.push_back(std::move(token));
}

Lead* Leads::findByToken(const std::string& token) {
  if (token.empty()) return nullptr;
  auto it = tokens_.find(token);
  if (it == tokens_.end()) return nullptr;
  if (Clock::now() >= it->second.expires) {
    tokens_.erase(it);
    return nullptr;
  }
  auto lead = leads_.find(it->second.lead);
  return lead == leads_.end() ? nullptr : &lead->second;
}

int Leads::expire(const std::string& token, const std::string& phone) {
  int n = 0;
  for (auto it = tokens_.begin(); it != tokens_.end();) {
    auto lead = leads_.find(it->second.lead);
    const bool match = (!token.empty() && it->first == token) ||
                       (!phone.empty() && lead != leads_.end() && lead->second.phone == phone);
    if (!match) {
      ++it;
      continue;
    }
    // Expired or orphaned tokens that match are erased too, but not counted.
    if (lead != leads_.end() && Clock::now() < it->second.expires) ++n;
    it = tokens_.erase(it);
  }
  return n;
}

// Unconfirmed handles are bounded: the oldest go first (a register loop cannot fill memory).
void Leads::addPending(const std::string& session, PendingOtp p) {
  // A repeated session keeps its first record and its place in the queue.
  if (pending_.emplace(session, std::move(p)).second) pendingOrder_.push_back(session);
  while (pendingOrder_.size() > limits_.pending) {
    pending_.erase(pendingOrder_.front());
    pendingOrder_.pop_front();
  }
}

PendingOtp* Leads::pending(const std::string& session) {
  auto it = pending_.find(session);
  return it == pending_.end() ? nullptr : &it->second;
}

}  // namespace sandbox
