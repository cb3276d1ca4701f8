#include "guard/agent/agent_state.h"

#include <memory>
#include <vector>

namespace pelx {

namespace {
// Earlier states are kept, not freed: a thread of an earlier run may still read one.
std::vector<std::unique_ptr<AgentState>>& States() {
  static std::vector<std::unique_ptr<AgentState>> states;
  return states;
}
AgentState* g_state = nullptr;
}  // namespace

AgentState& Agent() {
  if (!g_state) ResetAgentState();
  return *g_state;
}

void ResetAgentState() {
  States().push_back(std::make_unique<AgentState>());
  g_state = States().back().get();
}

}  // namespace pelx
