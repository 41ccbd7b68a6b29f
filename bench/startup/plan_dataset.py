"""The plans the start-up and tab-switch benchmarks open, as orvelle-cli import files.

Every plan is made from a fixed seed around a given "today", so two runs on the same day open
the same events. Date-times are written as local wall-clock times, read in the app's zone.
"""

import datetime as dt
import json
import random
import uuid

HABITS = 30
COUNTDOWNS = 100
UNTIMED_TASKS = 20  # tasks without a start fall on every day, as an inbox does
HEAVY_DAY_EVENTS = 1500
YEARS = 4

TITLES = ["周会", "写周报", "代码评审", "买菜", "健身", "读书", "给妈妈打电话", "交水电费",
          "整理邮件", "准备演示", "看牙医", "复习英语", "项目规划", "修自行车", "订机票",
          "产品讨论", "一对一沟通", "写测试", "打扫房间", "学习 Qt"]
HABIT_TITLES = ["晨跑", "冥想", "背单词", "喝八杯水", "早睡", "练字", "弹琴", "拉伸"]
COUNTDOWN_TITLES = ["考试", "生日", "发布", "旅行", "纪念日", "截止日期"]
PLACES = ["会议室 A", "家", "公司", "健身房", "图书馆", "咖啡馆", "线上"]

# The hours (first and last start) of today's events on a heavy day: spread over the waking
# day, or crowded into a morning so that hundreds of cards overlap in sight at once.
SPREAD = (7, 21)
CROWDED = (9, 11)

# Names of the plans the benchmarks know: size, the hours of the heavy day (None: no heavy
# day), table heading.
PLANS = {
    "empty": (0, None, "no events"),
    "10k": (10_000, None, "10 000 realistic"),
    "100k": (100_000, None, "100 000 realistic"),
    "heavy-10k": (10_000, SPREAD, "10 000, heavy day"),
    "heavy-100k": (100_000, SPREAD, "100 000, heavy day"),
    "crowded-100k": (100_000, CROWDED, "100 000, crowded day"),
}


def stamp(t):
    return t.isoformat(timespec="milliseconds")


class PlanMaker:
    def __init__(self, today, seed):
        self.today = dt.datetime.combine(today, dt.time())
        self.rng = random.Random(seed)
        self.order = 0

    def event(self, title, **fields):
        self.order += 1
        e = {
            "id": str(uuid.UUID(int=self.rng.getrandbits(128), version=4)),
            "title": title,
            "startTime": None, "endTime": None, "location": None,
            "isImportant": self.rng.random() < 0.4,
            "isUrgent": self.rng.random() < 0.35,
            "isCompleted": False,
            "sortOrder": self.order,
            "isHabit": False, "streakDates": None, "habitExceptions": None,
            "isCountdown": False, "deadline": None,
        }
        e.update(fields)
        if e["location"] is None and self.rng.random() < 0.3:
            e["location"] = self.rng.choice(PLACES)
        return e

    def clock_on(self, day, first_hour=7, last_hour=21):
        minute = self.rng.choice([0, 0, 0, 15, 30, 30, 45])
        return day + dt.timedelta(hours=self.rng.randint(first_hour, last_hour), minutes=minute)

    def habit(self, n):
        start = self.clock_on(self.today - dt.timedelta(days=365), 6, 22)
        # A year of check-ins with the odd day missed.
        days = [stamp(self.today - dt.timedelta(days=d)) for d in range(365, 0, -1)
                if self.rng.random() < 0.85]
        plans = {}
        for d in self.rng.sample(range(-30, 30), 3):
            day = self.today + dt.timedelta(days=d)
            s = self.clock_on(day)
            plans[day.date().isoformat()] = {"startTime": stamp(s),
                                               "endTime": stamp(s + dt.timedelta(minutes=30))}
        return self.event(f"{HABIT_TITLES[n % len(HABIT_TITLES)]} {n + 1}", isHabit=True,
                          startTime=stamp(start),
                          endTime=stamp(start + dt.timedelta(minutes=30)),
                          streakDates=days, habitExceptions=plans)

    def countdown(self, n):
        deadline = self.clock_on(self.today + dt.timedelta(days=self.rng.randint(-60, 300)))
        return self.event(f"{COUNTDOWN_TITLES[n % len(COUNTDOWN_TITLES)]} {n + 1}",
                          isCountdown=True, deadline=stamp(deadline))

    def task(self, n, day=None, hours=SPREAD):
        title = f"{TITLES[n % len(TITLES)]} {n + 1}"
        if day is None:
            # Three years back, one ahead.
            day = self.today + dt.timedelta(days=self.rng.randint(-3 * 365, 365))
        roll = self.rng.random()
        fields = {}
        if roll < 0.15:  # all day: a start at midnight, no end
            fields["startTime"] = stamp(day)
        else:
            start = self.clock_on(day, *hours)
            fields["startTime"] = stamp(start)
            if roll < 0.85:
                minutes = self.rng.choice([15, 30, 45, 60, 60, 90, 120, 180])
                fields["endTime"] = stamp(start + dt.timedelta(minutes=minutes))
        past = day < self.today
        fields["isCompleted"] = self.rng.random() < (0.9 if past else 0.05)
        return self.event(title, **fields)

    def untimed_task(self, n):
        return self.event(f"{TITLES[n % len(TITLES)]}（待定）{n + 1}")


def plan_events(name, today, seed=14):
    """The events of the named plan: 30 habits with a year of check-ins, 100 countdowns, a few
    untimed tasks and the rest tasks over four years, most past ones done; on the heavy day
    about 1 500 of them fall on today, starting in its hours."""
    total, heavy_hours, _ = PLANS[name]
    if total == 0:
        return []
    maker = PlanMaker(today, seed)
    events = [maker.habit(n) for n in range(HABITS)]
    events += [maker.countdown(n) for n in range(COUNTDOWNS)]
    events += [maker.untimed_task(n) for n in range(UNTIMED_TASKS)]
    on_today = HEAVY_DAY_EVENTS - len(events) if heavy_hours else 0
    events += [maker.task(n, maker.today, heavy_hours) for n in range(on_today)]
    events += [maker.task(n) for n in range(len(events), total)]
    return events


def write_import_file(name, today, path):
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"plan_events": plan_events(name, today)}, f, ensure_ascii=False)
