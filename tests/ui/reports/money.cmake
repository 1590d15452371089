# Reports, goals, balance.
