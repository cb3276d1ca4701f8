#include "guard/agent/agent_state.h"

namespace pelx {

namespace {
AgentState* g_state = new AgentState;  // never freed: the alarm thread may read it to the end
}

AgentState& Agent() { return *g_state; }

void ResetAgentState() { g_state = new AgentState; }

}  // namespace pelx
