// The records the daily-task and seven-day-task cells keep of their task, and
// the random picks of daily tasks (drawn from the engine's seeded generator).
#pragma once
#include <optional>
#include <vector>

#include "platform/engine/random.h"

namespace OrvelGame {

class DailyTaskInfo {
public:
    static DailyTaskInfo Create(int id, int quality, int type, int target) { return {id, quality, type, target}; }

    // Adds progress unless the record is reached.
    void UpdateProgress(int progress) {
        if (!m_Reached) m_Progress += progress;
    }
    void SetReached() { m_Reached = true; }
    // Only a reached record can be claimed.
    void SetClaimed() {
        if (m_Reached) m_Claimed = true;
    }
    // Whether a task of this type can be worked on now.
    bool Enable() const;

    int Id() const { return m_Id; }
    int Quality() const { return m_Quality; }  // DailyTaskQuality
    int Type() const { return m_Type; }        // DailyTaskType
    int Progress() const { return m_Progress; }
    int Target() const { return m_Target; }
    bool Reached() const { return m_Reached; }
    bool Claimed() const { return m_Claimed; }

private:
    DailyTaskInfo(int id, int quality, int type, int target)
        : m_Id(id), m_Quality(quality), m_Type(type), m_Target(target) {}

    int m_Id;
    int m_Quality;
    int m_Type;
    int m_Progress = 0;
    int m_Target;
    bool m_Reached = false;
    bool m_Claimed = false;
};

class SevenDaysTaskInfo {
public:
    static SevenDaysTaskInfo Create(int id, int type, int target) { return {id, type, target}; }

    void UpdateProgress(int progress) {
        if (!m_Reached) m_Progress += progress;
    }
    void SetReached() { m_Reached = true; }
    void SetClaimed() {
        if (m_Reached) m_Claimed = true;
    }

    int Id() const { return m_Id; }
    int Type() const { return m_Type; }  // SevenDaysTaskType
    int Progress() const { return m_Progress; }
    int Target() const { return m_Target; }
    bool Reached() const { return m_Reached; }
    bool Claimed() const { return m_Claimed; }

private:
    SevenDaysTaskInfo(int id, int type, int target) : m_Id(id), m_Type(type), m_Target(target) {}

    int m_Id;
    int m_Type;
    int m_Progress = 0;
    int m_Target;
    bool m_Reached = false;
    bool m_Claimed = false;
};

class ListExtension {
public:
    // num distinct elements in the order drawn; nothing when current holds fewer than num.
    template <typename T>
    static std::optional<std::vector<T>> GetRandom(const std::vector<T>& current, int num) {
        if (num < 0 || static_cast<int>(current.size()) < num) return std::nullopt;
        std::vector<T> result;
        for (int index : DrawIndexes(static_cast<int>(current.size()), num))
            result.push_back(current[static_cast<std::size_t>(index)]);
        return result;
    }

    // The enabled records of that quality: num of them drawn when there are more,
    // else all in list order; nothing when current holds fewer than num.
    static std::optional<std::vector<DailyTaskInfo>> GetRandomDailyTaskInfos(const std::vector<DailyTaskInfo>& current,
                                                                             int type, int num);

private:
    // num positions of 0..count-1 drawn without repeats.
    static std::vector<int> DrawIndexes(int count, int num);
};

}  // namespace OrvelGame
