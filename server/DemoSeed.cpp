/*
 * Generates the demo categories and projects deterministically from a fixed table of categories,
 * subjects and summaries. projects() interleaves the categories round by round and numbers the
 * projects in that order. makeProject derives each project's place, title, organization, publish
 * day, amounts, pin flag and description from its sequence number and its position in its
 * category. The amounts come from mix, which turns the sequence number into pseudo-random bits.
 * The same projects therefore come out on every run: 45 + 32 + 24 + 18 + 12 + 10 + 21 + 8 = 170.
 */
#include "DemoSeed.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "OrganizationSeed.h"

namespace {

// One category with the material its projects are built from.
struct CategorySeed {
    ProjectCategory category;
    // When this exceeds the number of subjects, the subjects repeat and the later passes get a
    // phase suffix in their titles.
    int projectCount;
    std::vector<std::string> subjects;
    // Indexed by the same subject number as `subjects`, so it must hold at least as many entries.
    std::vector<std::string> summaries;  // one per subject
};

const std::vector<CategorySeed>& categorySeeds() {
    // A function-local static, built once on first use and shared by every later call.
    static const std::vector<CategorySeed> seeds{
        {{"EDUCATION", "助学"},
         45,
         {"山区小学营养午餐", "留守儿童图书角", "贫困大学生助学金", "乡村教师培训", "儿童冬衣与文具包",
          "乡村学校多媒体教室", "寄宿学校热水工程", "女童助学计划"},
         {"为山区小学的孩子送上热腾腾的午餐，让他们吃饱饭、好好学习。",
          "在乡村学校建起图书角，让留守儿童在书里看到更大的世界。",
          "资助家庭困难的大学新生完成学业，一次资助改变一个家庭。", "组织乡村教师参加培训，把新的教学方法带回课堂。",
          "为偏远地区的儿童送去冬衣、书包和文具，温暖整个冬天。", "为乡村学校配备电脑和投影，让孩子们也能上好网课。",
          "为高寒地区寄宿学校修建热水设施，孩子们冬天不再用冷水洗漱。",
          "帮助贫困家庭的女孩继续上学，不因家境中断学业。"}},
        {{"MEDICAL", "医疗救助"},
         32,
         {"先天性心脏病儿童手术", "白血病患儿救助", "乡村卫生室设备", "白内障复明行动", "唇腭裂儿童修复",
          "尘肺病农民救治", "罕见病药品援助"},
         {"资助贫困家庭的先心病儿童接受手术，重获健康的心跳。",
          "为白血病患儿家庭分担治疗费用，陪伴孩子走过漫长的治疗。", "为乡村卫生室添置基本医疗设备，让村民小病不出村。",
          "为贫困白内障患者免费实施复明手术，重见光明。", "帮助唇腭裂儿童完成修复手术，找回自信的笑容。",
          "为尘肺病农民提供治疗和制氧机，帮助他们顺畅呼吸。", "为罕见病患者援助紧缺药品，减轻家庭的负担。"}},
        {{"POVERTY", "扶贫济困"},
         24,
         {"特色农产品增收", "安全饮水工程", "危房改造", "妇女手工技能培训", "爱心暖冬包", "乡村小额互助金"},
         {"扶持村民种植特色作物并打通销路，让土地带来稳定收入。", "为缺水村庄修建蓄水和净水设施，喝上干净的水。",
          "帮助困难家庭改造危旧房屋，住上安全的房子。", "组织农村妇女学习刺绣和编织，在家门口就业增收。",
          "为困难家庭送去棉被、棉衣和取暖物资，温暖过冬。", "设立村级互助资金，帮助村民发展小生产。"}},
        {{"ENVIRONMENT", "环境保护"},
         18,
         {"荒漠植树造林", "河流垃圾清理", "湿地候鸟保护", "垃圾分类进社区", "草原生态修复", "海岸线净滩行动"},
         {"在荒漠边缘种下耐旱树苗，一棵树守住一片绿。", "组织志愿者清理河道垃圾，守护一江清水。",
          "监测和保护湿地里的越冬候鸟。", "在社区推广垃圾分类，培养绿色生活习惯。",
          "修复退化草原，让牧场重新长满青草。", "组织志愿者清理海滩垃圾，保护海洋生物。"}},
        {{"DISASTER", "灾害救援"},
         12,
         {"地震灾区应急物资", "洪灾家园重建", "山火救援装备", "台风受灾群众安置", "灾后心理援助", "应急救援队培训"},
         {"第一时间为地震灾区送去帐篷、饮水和食品。", "帮助洪灾受灾家庭修缮房屋，重建家园。",
          "为山火扑救队伍配备防护和救援装备。", "为台风受灾群众提供临时安置和生活物资。",
          "为灾区群众特别是儿童提供心理疏导。", "培训基层应急救援队伍，提升自救互救能力。"}},
        {{"ELDERLY", "关爱老人"},
         10,
         {"空巢老人助餐", "失能老人居家照护", "乡村敬老院改造", "老人防跌倒改造", "银龄陪伴热线"},
         {"为行动不便的空巢老人送餐上门，吃上热乎饭。", "为失能老人提供上门照护服务，减轻家人负担。",
          "改善乡村敬老院的居住条件，让老人住得舒心。", "为高龄老人家中加装扶手和防滑设施。",
          "开通陪伴热线，倾听独居老人的心声。"}},
        {{"CHILDREN", "儿童关怀"},
         21,
         {"困境儿童成长陪伴", "自闭症儿童康复", "儿童安全教育课堂", "孤残儿童助养", "儿童心理健康辅导",
          "乡村儿童游乐场", "流动儿童课后课堂"},
         {"为困境儿童配备志愿者伙伴，长期陪伴他们成长。", "资助自闭症儿童接受专业康复训练。",
          "走进乡村学校，教孩子们防溺水、防拐骗。", "为孤残儿童提供生活和教育助养。",
          "为留守和困境儿童提供心理健康辅导。", "在乡村建起安全的儿童游乐场。", "为城市流动儿童开设免费的课后课堂。"}},
        {{"ANIMAL", "动物保护"},
         8,
         {"流浪动物救助站", "野生动物救护", "雪豹栖息地保护", "流浪猫绝育计划"},
         {"支持流浪动物救助站的日常运营和医疗。", "救护受伤的野生动物，康复后放归自然。",
          "开展雪豹栖息地的巡护和监测。", "为城市流浪猫实施绝育，减少流浪数量。"}},
    };
    return seeds;
}

// Twelve places; makeProject picks one by its own index formula.
const std::vector<std::string>& places() {
    static const std::vector<std::string> all{"云南怒江", "贵州毕节", "甘肃定西", "四川凉山",   "青海玉树", "广西河池",
                                              "湖南湘西", "西藏那曲", "宁夏固原", "河北张家口", "江西赣州", "山西吕梁"};
    return all;
}

// A deterministic scramble of a 64-bit value; callers read different bit ranges of the result (low
// bits, then shifts by 8, 16, 24, 32 and 40) as separate choices.
uint64_t mix(uint64_t value) {
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

// `publishDay` counts days after the epoch below; the result is formatted as yyyy-MM-dd, and day 0
// is the epoch itself.
std::string dateText(int publishDay) {
    using namespace std::chrono;
    constexpr sys_days epoch = year{2022} / January / 1;
    year_month_day date{epoch + days{publishDay}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// Rounds to a whole number with no separators; 12345.5 prints with no fractional part.
std::string yuan(double amount) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", amount);
    return text;
}

void fillAmounts(CharityProject& project, uint64_t random) {
    // random % 49 gives 0 to 48, so targets run from 20000 to 500000 in steps of 10000.
    project.targetAmount = 20000.0 + static_cast<double>(random % 49) * 10000.0;
    // Stage 0 to 9: stages 0 to 5 (six in ten) are raising, 6 and 7 are executing and 8 and 9 are
    // finished.
    int stage = static_cast<int>((random >> 8) % 10);
    double progress = 0;
    if (stage < 6) {
        project.status = "RAISING";
        // (random >> 16) % 91 gives 0 to 90, so progress runs from 0.05 to 0.95.
        progress = 0.05 + static_cast<double>((random >> 16) % 91) / 100.0;  // 5% to 95%
    } else if (stage < 8) {
        project.status = "EXECUTING";
        progress = 1.0;
    } else {
        project.status = "FINISHED";
        // Finished projects overshoot their target by 0 to 10 percent.
        progress = 1.0 + static_cast<double>((random >> 16) % 11) / 100.0;
    }
    // The raised amount is floored to whole yuan, then about one project in four gets an extra
    // half yuan, so some amounts carry a fraction.
    project.raisedAmount = std::floor(project.targetAmount * progress) + ((random >> 24) % 4 == 0 ? 0.5 : 0.0);
    // The average gift is 30 to 199 yuan, and the donor count is the raised amount divided by it,
    // at least 1. For example, 100000 raised at 50 per gift gives 2000 donors.
    double averageGift = 30.0 + static_cast<double>((random >> 32) % 170);
    project.totalDonationCount = std::max(1, static_cast<int>(project.raisedAmount / averageGift));
}

// The image addresses keep the {{BASE}} placeholder rather than a server address, so the stored
// template does not depend on any base address.
std::string description(const CharityProject& project, const std::string& place) {
    std::string html;
    html += "<p>" + project.summary + "</p>";
    html += "<p><strong>项目背景</strong>：" + place + "地处偏远，当地群众在这一方面长期得不到足够的帮助。本项目由" +
            project.organization + "发起并执行，善款全部用于项目本身。</p>";
    html += "<p><img src=\"{{BASE}}/images/content-" + project.id + "-1.png\" width=\"300\" height=\"200\"/></p>";
    html += "<p><strong>项目目标</strong>：筹集善款" + yuan(project.targetAmount) +
            "元，执行情况将在项目进展中定期公示。</p>";
    html += "<p><img src=\"{{BASE}}/images/content-" + project.id + "-2.png\" width=\"600\" height=\"400\"/></p>";
    html += "<p>感谢每一位爱心人士的支持，<strong>每一份爱心都会被认真对待</strong>。</p>";
    return html;
}

CharityProject makeProject(int sequence, size_t categoryIndex, int indexInCategory) {
    const CategorySeed& seed = categorySeeds()[categoryIndex];
    const auto subjectCount = static_cast<int>(seed.subjects.size());
    // Subjects cycle within a category. With eight subjects, index 10 gives subject 2 and phase 2,
    // so the title gains the second-phase suffix.
    const int subject = indexInCategory % subjectCount;
    const int phase = indexInCategory / subjectCount + 1;
    // (index × 5 + category) % 12 spreads places across both indexes; index 1 of category 0 gets
    // place 5.
    const std::string& place = places()[(static_cast<size_t>(indexInCategory) * 5 + categoryIndex) % places().size()];
    // The random bits depend only on the sequence number, so a project gets the same values on
    // every run.
    const uint64_t random = mix(static_cast<uint64_t>(sequence));

    CharityProject project;
    // Ids run from 1001 upward in sequence order.
    project.id = std::to_string(1001 + sequence);
    project.categoryName = seed.category.name;
    project.title = place + seed.subjects[static_cast<size_t>(subject)];
    if (phase > 1) project.title += "（第" + std::to_string(phase) + "期）";
    project.summary = place + "：" + seed.summaries[static_cast<size_t>(subject)];
    const auto& organizations = OrganizationSeed::organizations();
    // The organization comes from the same OrganizationSeed list that DemoCatalog copies, so
    // organizationId resolves there.
    const CharityOrganization& organization = organizations[random % organizations.size()];
    project.organization = organization.name;
    project.organizationId = organization.id;
    // Sequence 0 gives day 1000, 1 gives 996, 2 gives 994 and 3 gives 990. The days strictly
    // decrease, and the last of the 170 projects gets day 492.
    project.publishDay = 1000 - sequence * 3 - sequence % 2;  // the first project is the newest
    project.publishDate = dateText(project.publishDay);
    fillAmounts(project, random);
    // Only the first project of categories 0, 1, 4 and 6 is pinned, which makes four pinned
    // projects in all.
    project.stick =
        indexInCategory == 0 && (categoryIndex == 0 || categoryIndex == 1 || categoryIndex == 4 || categoryIndex == 6);
    project.pictureCount = 1 + static_cast<int>((random >> 40) % 3);
    // Built last because it reads the summary, organization and target amount set above.
    project.descriptionTemplate = description(project, place);
    return project;
}

}  // namespace

std::vector<ProjectCategory> DemoSeed::categories() {
    std::vector<ProjectCategory> result;
    for (const auto& seed : categorySeeds()) result.push_back(seed.category);
    return result;
}

std::vector<CharityProject> DemoSeed::projects() {
    // Categories take turns so that the newest projects of "ALL" mix every category.
    std::vector<CharityProject> result;
    const auto& seeds = categorySeeds();
    int sequence = 0;
    // Round r adds the r-th project of every category that still has one. The loop ends at the
    // first round that adds nothing, which comes after 45 rounds.
    for (int round = 0;; ++round) {
        bool added = false;
        for (size_t category = 0; category < seeds.size(); ++category) {
            if (round < seeds[category].projectCount) {
                result.push_back(makeProject(sequence++, category, round));
                added = true;
            }
        }
        if (!added) break;
    }
    return result;
}
