#include "fact_status.h"

namespace fluency {

std::string_view StatusText(FactStatus status) {
    switch (status) {
    case FactStatus::Known: return "знает";
    case FactStatus::Learning: return "учит";
    case FactStatus::NotYet: return "ещё нет";
    case FactStatus::TooFewAnswers: return "мало ответов";
    }
    return {};
}

}  // namespace fluency
