// The player's balance. It may go below zero (a paid tow takes its price regardless).
#pragma once

class Money {
 public:
  static inline int klvmoney = 0;
};
