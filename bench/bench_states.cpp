// A button state's style (StateStyle), as the work area asks for it on every paint while a
// state is shown and an export once per state: the first-run project with the hover and
// pressed states on and their first overrides, and the pressed state with an override of
// every kind besides. Microseconds per style; BM_StateStyleReadAsText is the way it was
// made before, the project written as key values and read again, for comparison.
#include <benchmark/benchmark.h>

#include "platform/inifile.h"
#include "project/buttonstates.h"

namespace {

// The first-run project with both states on.
void StatesOn(ProjectState& project) {
    project.ReadKeys(IniFile(), ReadOptions{true, false, true, true});
    project.SetStateUsed(ButtonState::Hover, true);
    project.SetStateUsed(ButtonState::Pressed, true);
    // A key of each type and the ones whose rules depend on one another.
    for (const auto& [key, value] : std::map<QString, QString>{{"colors.font", "clWhite"},
                                                               {"font.name", "Arial"},
                                                               {"font.bold", "0"},
                                                               {"gradient.use", "1"},
                                                               {"shadow.use", "1"},
                                                               {"3d.style", "1"},
                                                               {"texture.usebt", "1"},
                                                               {"texture.inten", "80"},
                                                               {"font.cbAntiAliasFont", "1"}})
        project.SetStateOverride(ButtonState::Pressed, key, value);
}

void BM_StateStyle(benchmark::State& state) {
    ProjectState project;
    StatesOn(project);
    const ButtonState s = ButtonState(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(StateStyle(project, s));
}
BENCHMARK(BM_StateStyle)
    ->ArgName("state")
    ->Arg(int(ButtonState::Hover))
    ->Arg(int(ButtonState::Pressed))
    ->Unit(benchmark::kMicrosecond);

void BM_StateStyleReadAsText(benchmark::State& state) {
    ProjectState project;
    StatesOn(project);
    const ButtonState s = ButtonState(state.range(0));
    for (auto _ : state) {
        const StateOverrides& overrides = project.State(s);
        ReadOptions options;
        options.applyAntiAlias = ChoosesAntiAlias(overrides);
        ProjectState read;
        ReadStyleValues(read, StateKeyValues(project, overrides), project.Normal(), options);
        benchmark::DoNotOptimize(read.Button().Style());
    }
}
BENCHMARK(BM_StateStyleReadAsText)
    ->ArgName("state")
    ->Arg(int(ButtonState::Hover))
    ->Arg(int(ButtonState::Pressed))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
